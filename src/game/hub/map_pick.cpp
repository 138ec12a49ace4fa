/*
 * Turns a screen point into a world ray through the main camera and returns the object physics
 * reports for it; callers must handle null.
 */
#include "game/hub/map_pick.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

engine::SceneObject* pick_in_world(engine::Engine& engine, engine::Vec2 screen_px) {
  engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) return nullptr;
  const engine::Ray ray = camera->screen_point_to_ray(screen_px);
  const auto hit = engine.system<engine::Physics>().raycast(ray.origin, ray.direction);
  return hit ? hit->object : nullptr;
}

}  // namespace game
