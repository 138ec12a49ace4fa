#include "game/hub/map_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/hub/which_mission.h"

namespace game {

namespace {

// Distance along the ray to the sphere's near surface; negative when it misses.
float ray_sphere(const engine::Ray& ray, engine::Vec3 centre, float radius) {
  const engine::Vec3 oc = ray.origin - centre;
  const float b = glm::dot(oc, ray.direction);
  const float c = glm::dot(oc, oc) - radius * radius;
  const float disc = b * b - c;
  if (disc < 0) return -1;
  const float s = std::sqrt(disc);
  const float near = -b - s;
  return near >= 0 ? near : (-b + s >= 0 ? 0 : -1);
}

}  // namespace

engine::GameObject* pick_in_world(engine::Engine& engine, engine::Vec2 screen_px) {
  engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) return nullptr;
  const engine::Ray ray = camera->screen_point_to_ray(screen_px);
  engine::GameObject* best = nullptr;
  float best_distance = std::numeric_limits<float>::infinity();
  engine.for_each_object([&](engine::GameObject& o) {
    if (!o.active_in_hierarchy() || !o.get_component<whichMission>()) return;
    const engine::Vec3 scale = o.transform().lossy_scale();
    const float radius = kMissionPointPickRadius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float d = ray_sphere(ray, o.transform().position(), radius);
    if (d >= 0 && d < best_distance) {
      best_distance = d;
      best = &o;
    }
  });
  return best;
}

}  // namespace game
