#pragma once
// What a touch on the world map points at: a ray from the main camera through the screen point,
// of unlimited length, against the default raycast layers.
#include "engine/core/math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

// The object of the first collider the ray hits, or null (no camera, nothing hit).
engine::SceneObject* pick_in_world(engine::Engine& engine, engine::Vec2 screen_px);

}  // namespace game
