/*
 * Implements the enemy world interface by splitting it in two. Physics calls go straight to the
 * engine-backed world it owns, with rays counted on the way, while navigation calls are answered
 * from a table of agents and a flat square mesh. Enemy code writes speeds and destinations into
 * that table, and tests read them back or adjust the public fields to shape the level.
 */
#pragma once
// The enemy world of the tests: the engine's real physics (rays, sphere overlaps, ragdolls and
// bodies go to engine/physics as in the game), with a stand-in navigation: a flat mesh at the
// level's floor, and agents that remember what they were told and walk nowhere.
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/enemies/enemy_world.h"
#include "game/enemies/enemy_world_engine.h"

namespace enemy_testing {

using engine::Vec3;

class FakeEnemyWorld : public game::enemies::EnemyWorld {
 public:
  // What one enemy's agent was last told. destinations_set goes up with every order, even one to
  // the same point, so a test can see how often a path is asked for.
  struct Agent {
    bool enabled = true;
    float speed = 0;
    std::optional<Vec3> destination;
    int destinations_set = 0;
  };

  explicit FakeEnemyWorld(engine::Engine& e) : real_(game::enemies::make_engine_world(e)) {}

  float floor_y = 0;             // the navigation mesh's height
  float nav_half_size = 1e9f;    // |x|, |z| the mesh reaches
  // Keyed by the object's address; an entry appears the first time a setter or agent() names the
  // object.
  std::unordered_map<const engine::SceneObject*, Agent> agents;
  int rays = 0;

  Agent& agent(const engine::SceneObject& o) { return agents[&o]; }

  // Being const, this looks up without adding an entry. An enemy not yet in the table counts as
  // enabled, the same as a fresh Agent.
  bool agent_enabled(const engine::SceneObject& e) const override {
    auto it = agents.find(&e);
    return it == agents.end() ? true : it->second.enabled;
  }
  void set_agent_enabled(engine::SceneObject& e, bool on) override { agents[&e].enabled = on; }
  void set_agent_speed(engine::SceneObject& e, float s) override { agents[&e].speed = s; }
  void set_agent_destination(engine::SceneObject& e, Vec3 p) override {
    auto& a = agents[&e];
    a.destination = p;
    ++a.destinations_set;
  }
  // Having a destination stands for having a path; since agents never walk, arriving does not
  // clear it.
  bool agent_has_path(const engine::SceneObject& e) const override {
    auto it = agents.find(&e);
    return it != agents.end() && it->second.destination.has_value();
  }
  std::optional<Vec3> nearest_nav_point(Vec3 p, float max_distance, int /*area_mask*/) override {
    // Clamps x and z to the mesh and drops the point to the floor. With a half size of 10 and the
    // floor at 0, (12, 1, 0) becomes (10, 0, 0), about 2.24 away: found with a max_distance of 3,
    // refused with 2. Height counts towards that distance too.
    const Vec3 q{std::clamp(p.x, -nav_half_size, nav_half_size), floor_y, std::clamp(p.z, -nav_half_size, nav_half_size)};
    if (glm::distance(p, q) > max_distance) return std::nullopt;
    return q;
  }

  std::optional<game::enemies::WorldHit> raycast(Vec3 o, Vec3 d, float max, const engine::SceneObject* ignore) override {
    // Counted before the cast, so rays that hit nothing are included.
    ++rays;
    return real_->raycast(o, d, max, ignore);
  }
  void overlap_sphere(Vec3 c, float r, std::vector<engine::SceneObject*>& out, int layer) override {
    real_->overlap_sphere(c, r, out, layer);
  }
  void set_ragdoll(engine::SceneObject& e, bool on) override { real_->set_ragdoll(e, on); }
  void set_body_collider_enabled(engine::SceneObject& e, bool on) override { real_->set_body_collider_enabled(e, on); }
  void set_living_body(engine::SceneObject& e) override { real_->set_living_body(e); }
  void freeze_body_rotation(engine::SceneObject& e) override { real_->freeze_body_rotation(e); }
  Vec3 body_velocity(const engine::SceneObject& e) const override { return real_->body_velocity(e); }
  void set_body_velocity(engine::SceneObject& e, Vec3 v) override { real_->set_body_velocity(e, v); }
  void set_ai_driver_enabled(engine::SceneObject& e, bool on) override { real_->set_ai_driver_enabled(e, on); }

 private:
  std::unique_ptr<game::enemies::EnemyWorld> real_;
};

}  // namespace enemy_testing
