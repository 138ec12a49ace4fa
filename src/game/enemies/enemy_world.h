#pragma once
// What an enemy asks of physics and navigation, in one narrow interface: its navigation agent,
// the nearest point of the navigation mesh, a ray and a sphere query, its ragdoll and body, and
// the kit's AI driver that walks it. The zombie, its vision check and the mission set-up talk
// to the world only through this, so their rules run the same against the real physics and
// navigation (enemy_world_engine.h) and against a small stand-in in tests.
//
// One world per engine, set by whoever builds the scene's physics (content, tests). Without one
// every query finds nothing and every switch does nothing, logged once.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game::enemies {

struct WorldHit {
  engine::SceneObject* object = nullptr;  // the hit rigidbody's object, else the hit collider's
  engine::Vec3 point{0, 0, 0};
  engine::Vec3 normal{0, 1, 0};
  float distance = 0;                    // [Units: m]
};

class EnemyWorld {
 public:
  virtual ~EnemyWorld() = default;

  // --- the first navigation agent on `enemy` or its children ---
  virtual bool agent_enabled(const engine::SceneObject& enemy) const = 0;
  virtual void set_agent_enabled(engine::SceneObject& enemy, bool on) = 0;
  virtual void set_agent_speed(engine::SceneObject& enemy, float speed) = 0;          // [Units: m/s]
  virtual void set_agent_destination(engine::SceneObject& enemy, engine::Vec3 where) = 0;
  virtual bool agent_has_path(const engine::SceneObject& enemy) const = 0;

  // The navigation mesh's nearest point to `p` within `max_distance`, on the areas of `area_mask`.
  virtual std::optional<engine::Vec3> nearest_nav_point(engine::Vec3 p, float max_distance, int area_mask) = 0;

  // --- queries against the default layers ---
  // The nearest hit along `direction` (any length) within `max_distance`. Colliders of `ignore`
  // and its children are passed through: a ray cast from inside an enemy's own body looks out
  // of it, as a ray that starts inside a collider never hits that collider.
  virtual std::optional<WorldHit> raycast(engine::Vec3 origin, engine::Vec3 direction, float max_distance,
                                          const engine::SceneObject* ignore = nullptr) = 0;
  // The objects on `layer` of every collider overlapping the sphere, into `out` (cleared first;
  // one entry per collider, so an object may appear more than once). A friend scan wants its
  // own kind alone, not the level around it.
  virtual void overlap_sphere(engine::Vec3 centre, float radius, std::vector<engine::SceneObject*>& out, int layer) = 0;

  // --- the enemy's body ---
  // Ragdoll on: every collider on the object and its children enabled, every rigidbody moved by
  // physics. Off: every collider disabled, every rigidbody kinematic.
  virtual void set_ragdoll(engine::SceneObject& enemy, bool on) = 0;
  // The object's first collider: the living body.
  virtual void set_body_collider_enabled(engine::SceneObject& enemy, bool on) = 0;
  // The body a zombie starts with: the ragdoll off, then the living body on. A world may leave
  // a living body that is on already where it is rather than take it out and put it back.
  virtual void set_living_body(engine::SceneObject& enemy) {
    set_ragdoll(enemy, false);
    set_body_collider_enabled(enemy, true);
  }
  // The object's rigidbody turns on no axis.
  virtual void freeze_body_rotation(engine::SceneObject& enemy) = 0;
  virtual engine::Vec3 body_velocity(const engine::SceneObject& enemy) const = 0;
  virtual void set_body_velocity(engine::SceneObject& enemy, engine::Vec3 v) = 0;
  // Sets the ragdoll's limbs turning over together about the enemy's position (its feet), as
  // fast as makes a point `height` up move at `top_velocity`. A world without ragdolls does
  // nothing.
  virtual void tip_ragdoll(engine::SceneObject& /*enemy*/, engine::Vec3 /*top_velocity*/, float /*height*/) {}

  // The kit's AI driver on the object (it feeds the agent's velocity into the zombie's Move).
  virtual void set_ai_driver_enabled(engine::SceneObject& enemy, bool on) = 0;
};

// The engine's world; a stand-in that finds nothing when none was set.
EnemyWorld& enemy_world(engine::Engine& engine);
void set_enemy_world(engine::Engine& engine, std::unique_ptr<EnemyWorld> world);
bool has_enemy_world(engine::Engine& engine);

}  // namespace game::enemies
