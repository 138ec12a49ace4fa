/*
 * Picks one look source per call: touch whenever mobile input is on, otherwise the mouse, or zero
 * while the cursor is free.
 */
#include "kit/look_input.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "kit/shared_state.h"

namespace kit {

engine::Vec2 look_delta(engine::Engine& e) {
  SharedState& s = shared(e);
  if (s.useMobileInput) return s.touchPanelLook;
  if (!s.cursor_locked) return {0, 0};
  auto& input = e.system<engine::Input>();
  return {input.axis("Mouse X"), input.axis("Mouse Y")};
}

}  // namespace kit
