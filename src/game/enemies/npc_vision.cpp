#include "game/enemies/npc_vision.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"
#include "game/enemies/enemy_world.h"
#include "game/enemies/zombie_enemy.h"

namespace game {

namespace {

// A period of 0 would check in every frame forever at no gain; the smallest sensible one.
constexpr float kMinInterval = 0.001f;
// Angles this close to the cone's edge count as on it (the edge itself is outside), so a player
// placed exactly on the edge is not seen through rounding.
constexpr double kEdgeTolerance = 1e-4;  // [Units: degrees]

double angle_degrees(engine::Vec3 a, engine::Vec3 b) {
  const double la = glm::length(glm::dvec3(a));
  const double lb = glm::length(glm::dvec3(b));
  if (la < 1e-15 || lb < 1e-15) return 0;
  const double c = std::clamp(glm::dot(glm::dvec3(a), glm::dvec3(b)) / (la * lb), -1.0, 1.0);
  return std::acos(c) * 180.0 / M_PI;
}

}  // namespace

void NPCVision::start() {
  if (!player)
    if (engine::SceneObject* p = engine()->find_with_tag("Player")) player = &p->transform();
  if (!player) engine::log::error("NPCVision on '" + object().name + "': no object tagged Player; it never sees anyone");
  start_sequence(VisibilityCheck(visibilityCheckInterval));
}

engine::Sequence NPCVision::VisibilityCheck(float interval) {
  interval = std::max(interval, kMinInterval);
  for (;;) {
    check_once();
    co_await engine::wait_seconds(interval);
  }
}

void NPCVision::check_once() {
  if (!player) return;
  const engine::Vec3 from = transform().position();
  const engine::Vec3 d = player->position() - from;
  if (angle_degrees(d, transform().forward()) >= FOV * 0.5 - kEdgeTolerance) {
    isPlayerVisible = false;
    return;
  }
  // Our own enemy's body is looked out of, not at.
  const ZombieEnemy* owner = object().get_component_in_parent<ZombieEnemy>();
  const engine::SceneObject* self = owner ? &owner->object() : &object();
  auto hit = enemies::enemy_world(*engine()).raycast(from, d, detectionRange, self);
  if (!hit) return;
  if (hit->object && hit->object->compare_tag("Player")) {
    isPlayerVisible = true;
    lastPlayerPosition = player->position();
  } else {
    isPlayerVisible = false;
  }
}

}  // namespace game
