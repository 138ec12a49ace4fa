#include "kit/look_input.h"

#include "engine/core/engine.h"
#include "kit/shared_state.h"

namespace kit {

engine::Vec2 look_delta(engine::Engine& e) {
  SharedState& s = shared(e);
  if (s.useMobileInput) return s.touchPanelLook;
  // TODO(input): the mouse delta while the cursor is captured.
  return {0, 0};
}

}  // namespace kit
