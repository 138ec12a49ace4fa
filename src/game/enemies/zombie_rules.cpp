/*
 * Stateless arithmetic: each result depends on the arguments alone, except the damage draw, which
 * takes its number from the caller's generator. The turn and forward amounts that steer returns
 * are what extra_turn_degrees expects.
 */
#include "game/enemies/zombie_rules.h"

#include <cmath>

#include "engine/util/random.h"

namespace game::enemies {

int draw_attack_damage(engine::Random& random, int max_damage) {
  if (max_damage <= 1) return 1;
  return random.range(1, max_damage);
}

Steering steer(engine::Vec3 world_move, engine::Quat rotation, engine::Vec3 ground_normal) {
  Steering s;
  const float len = glm::length(world_move);
  if (len > 1.0f) world_move /= len;
  engine::Vec3 local = glm::inverse(rotation) * world_move;
  const float n2 = glm::dot(ground_normal, ground_normal);
  // Dividing by the squared length lets a normal of any length work; a zero normal skips the
  // projection and the division by zero.
  if (n2 > 0) local -= ground_normal * (glm::dot(local, ground_normal) / n2);
  s.local_move = local;
  s.turn_amount = std::atan2(local.x, local.z);
  s.forward_amount = local.z;
  return s;
}

float extra_turn_degrees(float turn_amount, float forward_amount, float stationary_turn_speed,
                         float moving_turn_speed, float dt) {
  const float t = engine::clamp01(forward_amount);
  // With speeds 180 and 360, a forward amount of 0.5 gives a rate of 270.
  const float rate = stationary_turn_speed + (moving_turn_speed - stationary_turn_speed) * t;
  return turn_amount * rate * dt;
}

engine::Vec3 root_motion_velocity(engine::Vec3 delta_position, float move_speed_multiplier, float dt,
                                  engine::Vec3 current_velocity) {
  const engine::Vec3 v = delta_position * move_speed_multiplier / dt;
  return {v.x, current_velocity.y, v.z};
}

}  // namespace game::enemies
