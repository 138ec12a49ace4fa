#pragma once
// The six enemy templates of the mission, in kind order (walker, crawler, arms dealer, dog,
// soldier, runner), each a composite of simple solids with a look of its own, its tag, its
// tuning, its animations (walk and run driven by "Forward" with root motion, an attack that
// raises "FightHit" at its hit moment, the dog's death), its sounds, its minimap icon and a
// vision check in its head. Their limbs form its ragdoll.
#include <array>
#include <string_view>

#include "engine/anim/animator_controller.h"

namespace engine {
class SceneObject;
}

namespace content::enemies {

// How a kind moves and fights: what sets one kind apart from another.
struct Tuning {
  std::string_view name;  // the template object's name
  std::string_view tag;
  float health;           // [Limit: > 0]
  int max_damage;         // [Limit: >= 1] exclusive bound of a landed attack
  float walk_speed;       // [Units: m/s] root motion of the walk (Forward 0.5)
  float run_speed;        // [Units: m/s] root motion of the run (Forward 1)
  float wandering_speed;  // [Units: m/s] agent speed while wandering (sets Forward)
  float run_agent_speed;  // [Units: m/s] agent speed while chasing (sets Forward)
  float attack_distance;  // [Units: m]
  float attack_seconds;   // [Units: s] length of the attack
  float hit_moment;       // [Limit: 0..1] of the attack, when FightHit is raised
  float fov;              // [Units: degrees]
  float detection_range;  // [Units: m]
  float anim_speed;       // playback speed while an upright enemy walks
  float height;           // [Units: m] of the body capsule
  bool is_not_crawling;
  bool is_dog;
  bool look_at_target;
};

extern const std::array<Tuning, 6> kTunings;

engine::ControllerRef controller_for(const Tuning& t);

// The six templates under `parent` (keep it inactive: copies of them are the enemies).
std::array<engine::SceneObject*, 6> build_templates(engine::SceneObject& parent);

}  // namespace content::enemies
