/*
 * Picks the zombie nearest the crosshair within a cone and range, then slows the player's look and
 * turns the view part of the way toward it. step() takes its candidates from a cached list that
 * refresh_zombies() renews, chooses by angle alone, and casts one ray to the winner; if that is
 * blocked, no second choice is tried that frame. The result goes out through the controller, so
 * without one, or without a view, nothing happens.
 */
#include "game/presentation/player_aim_assist.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/enemies/zombie_enemy.h"
#include "game/settings/settings.h"
#include "kit/first_person_controller.h"
#include "kit/shared_state.h"

namespace game {

namespace {

constexpr float kDegrees = 57.2957795f;

// Makes a turn take the short way round: from -170 to 170 is 340, which becomes -20.
float wrap_degrees(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// Heading and pitch (positive looks down) of a direction, in degrees.
engine::Vec2 heading_pitch(engine::Vec3 d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {std::atan2(d.x, d.z) * kDegrees, -std::atan2(d.y, flat) * kDegrees};
}

engine::Vec3 aim_point(const engine::SceneObject& enemy) {
  const engine::Transform& t = enemy.transform();
  // Without an enabled capsule the aim is 1 m above the object's origin.
  if (const auto* body = enemy.get_component<engine::CapsuleCollider>(); body && body->enabled())
    return t.transform_point(body->center);
  return t.position() + engine::Vec3{0, 1, 0};
}

// Climbs the parents, so a collider on a child counts as the whole. A null object gives false.
bool part_of(const engine::SceneObject* o, const engine::SceneObject& whole) {
  for (; o; o = o->parent())
    if (o == &whole) return true;
  return false;
}

}  // namespace

void PlayerAimAssist::start() {
  engine::Engine* e = engine();
  if (!e) return;
  if (!controller) controller = e->find_component<kit::FirstPersonController>();
  if (!view)
    if (engine::SceneObject* cam = e->find_with_tag("ViewCamera")) view = &cam->transform();
}

void PlayerAimAssist::step() {
  // Cleared first, so each early return leaves target() null.
  target_ = nullptr;
  engine::Engine* e = engine();
  if (!e || !controller || !view || !enabled_by_scene) return;
  const float dt = e->time().delta();
  if (dt <= 0 || kit::shared(*e).is_player_dead || !settings(*e).aim_assist_now()) return;

  const engine::Vec3 eye = view->position();
  const engine::Vec3 forward = view->forward();
  // Cosines grow as angles shrink, so a larger dot product is nearer the crosshair. At 7 degrees
  // the limit is about 0.9925.
  const float cos_cone = std::cos(cone_degrees / kDegrees);
  float best = -1;
  engine::Vec3 best_point{0, 0, 0};
  refresh_zombies(*e);
  for (const engine::Weak<ZombieEnemy>& weak : zombies_) {
    ZombieEnemy* z = weak.get();
    if (!z || !z->is_active_and_enabled()) continue;  // a dying zombie switches itself off
    const engine::Vec3 p = aim_point(z->object());
    const engine::Vec3 to = p - eye;
    const float d = glm::length(to);
    // The lower limit also keeps the division by d below away from zero.
    if (d < 0.5f || d > range) continue;
    const float c = glm::dot(to / d, forward);
    if (c < cos_cone || c <= best) continue;
    best = c;
    best_point = p;
    target_ = &z->object();
  }
  if (!target_) return;
  // A zombie behind a wall is no target.
  const engine::Vec3 to = best_point - eye;
  const float d = glm::length(to);
  // For a target 10 m away, a hit at 9.3 m blocks and one at 9.5 m does not. The zombie's own
  // colliders never block.
  if (auto hit = e->system<engine::Physics>().raycast(eye, to, d, engine::layers::kDefaultRaycast,
                                                       engine::TriggerQuery::ignore);
      hit && hit->distance < d - 0.6f && !part_of(hit->object, *target_) && !part_of(hit->rigidbody_object, *target_)) {
    target_ = nullptr;
    return;
  }

  controller->look_slowdown = slowdown;
  const engine::Vec2 want = heading_pitch(to);
  const engine::Vec2 now = heading_pitch(forward);
  // At 2.5 per second a 0.02 s frame closes 5% of the angle. The clamp keeps a long frame from
  // turning past the target.
  const float k = engine::clamp01(pull_rate * dt);
  controller->turn_by(wrap_degrees(want.x - now.x) * k, (want.y - now.y) * k);
}

void PlayerAimAssist::refresh_zombies(engine::Engine& e) {
  const double now = e.time().unscaled_now();
  // One component gone and another added leaves the count equal; the timer catches that case.
  if (e.component_count() == scanned_components_ && now < next_scan_) return;
  scanned_components_ = e.component_count();
  next_scan_ = now + kRescanEvery;
  zombies_.clear();
  // Inactive ones too, in scene order: whether each counts is asked when it is used.
  for (ZombieEnemy* z : e.find_components<ZombieEnemy>(true)) zombies_.emplace_back(z);
}

void PlayerAimAssist::remap_refs(engine::RefRemap& r) {
  r(controller);
  r(view);
  // A copy looks for the zombies of its own scene.
  zombies_.clear();
  // No real count equals this, so the next refresh always scans.
  scanned_components_ = std::numeric_limits<std::size_t>::max();
}

}  // namespace game
