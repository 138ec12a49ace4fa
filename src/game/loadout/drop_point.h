#pragma once
// Where things the player drops land: half a metre in front of the main camera.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace game {

inline constexpr float kDropDistance = 0.5f;  // [Units: m]

// Nothing when the scene has no camera (the caller then leaves the thing where it was).
std::optional<engine::Vec3> drop_point(const engine::Engine& engine);

}  // namespace game
