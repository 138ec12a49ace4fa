#pragma once
// The player's look input this frame, wherever it comes from: the touch look field on a phone,
// the mouse on a desktop while the cursor is captured.
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace kit {

// [Units: px this frame, scaled by the touch look field's sensitivity on a phone]
engine::Vec2 look_delta(engine::Engine& e);

}  // namespace kit
