/*
 * Gives the point kDropDistance ahead of the main camera along its forward direction, or nothing
 * when there is no main camera.
 */
#include "game/loadout/drop_point.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace game {

std::optional<engine::Vec3> drop_point(const engine::Engine& engine) {
  const engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) return std::nullopt;
  const engine::Transform& view = camera->transform();
  return view.position() + view.forward() * kDropDistance;
}

}  // namespace game
