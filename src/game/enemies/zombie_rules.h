#pragma once
// The arithmetic of a zombie, apart from the scene: its reach and damage at the hit moment of an
// attack, how a desired movement becomes a turn and a forward amount, and how the animation's
// root movement becomes a body velocity. ZombieEnemy (zombie_enemy.h) applies these.
#include "engine/core/math.h"

namespace engine {
class Random;
}

namespace game::enemies {

inline constexpr float kUprightReach = 1.6f;   // [Units: m] an attack hurts within this
inline constexpr float kCrawlerReach = 2.5f;   // [Units: m] a crawler lunges farther
inline constexpr float kForwardDampTime = 0.1f;  // [Units: s] of the animator's "Forward"

inline float fight_reach(bool is_not_crawling) { return is_not_crawling ? kUprightReach : kCrawlerReach; }

// One landed attack: a whole number from 1 to maxDamage − 1, or 1 when maxDamage ≤ 1.
int draw_attack_damage(engine::Random& random, int max_damage);

// A movement in the zombie's own frame, ready for the animator.
struct Steering {
  engine::Vec3 local_move{0, 0, 0};  // normalised if longer than 1, projected on the ground
  float turn_amount = 0;             // [Units: rad] toward the movement
  float forward_amount = 0;          // forward component of the local movement
};

// `world_move` turned into the zombie's frame (given its rotation), clipped to length 1 and
// projected onto the plane of `ground_normal`; the turn is atan2(x, z) of the result.
Steering steer(engine::Vec3 world_move, engine::Quat rotation, engine::Vec3 ground_normal);

// The extra turn applied on top of the animation: turn × (a rate between the stationary and the
// moving turn speed by the forward amount, clamped to 0..1) × dt. [Units: degrees]
float extra_turn_degrees(float turn_amount, float forward_amount, float stationary_turn_speed,
                         float moving_turn_speed, float dt);

// The body's new velocity from this frame's root movement: the horizontal part of
// delta × multiplier ÷ dt, keeping the current vertical velocity. Only meaningful for dt > 0.
engine::Vec3 root_motion_velocity(engine::Vec3 delta_position, float move_speed_multiplier, float dt,
                                  engine::Vec3 current_velocity);

}  // namespace game::enemies
