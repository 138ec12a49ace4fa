/*
 * Reaches the app-wide input values through any bindings component, and copies the scene's mobile
 * setting into them on waking.
 */
#include "kit/input_bindings.h"

#include <cassert>

#include "engine/core/engine.h"
#include "kit/shared_state.h"

namespace kit {

namespace {

// The accessors return references into the shared state, so writing through one changes it for
// every reader.
SharedState& shared_of(const InputBindings& b) {
  engine::Engine* e = b.engine();
  assert(e && "input bindings outside a running scene have no app-wide values");
  return shared(*e);
}

}  // namespace

bool& InputBindings::useMobileInput() const { return shared_of(*this).useMobileInput; }
engine::Vec2& InputBindings::joystickInputVector() const { return shared_of(*this).joystickInputVector; }
engine::Vec2& InputBindings::touchPanelLook() const { return shared_of(*this).touchPanelLook; }

void InputBindings::wake() {
  if (engine::Engine* e = engine()) shared(*e).useMobileInput = _useMobileInput;
}

InputBindings* InputBindings::find(engine::Engine& e) { return e.find_component<InputBindings>(true); }

}  // namespace kit
