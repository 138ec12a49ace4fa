/*
 * Keeps what enemy code asks for in two maps keyed by object, which a test can read back or set
 * directly. Setters create a default entry on first use, while the const queries look entries up
 * without creating one and answer with the same defaults. Ray and sphere queries rebuild the body
 * boxes from the scene on each call, so a moved object counts at once, without a physics step.
 * Destinations and velocities are only recorded: nothing here moves an object.
 */
#pragma once
// A small stand-in for physics and navigation, for driving enemies headless without either:
// level boxes (axis-aligned, turns ignored), bodies as upright boxes at their objects (the
// player, and every enemy whose living body is on), a flat navigation mesh over the level's
// floor, and agents that remember what they were told.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/enemies/enemy_world.h"
#include "game/enemies/zombie_enemy.h"

namespace enemy_testing {

using engine::Vec3;

class FakeEnemyWorld : public game::enemies::EnemyWorld {
 public:
  struct Box {
    Vec3 min, max;
    engine::GameObject* object = nullptr;  // null: level geometry
  };
  struct Agent {
    bool enabled = true;
    float speed = 0;
    std::optional<Vec3> destination;
    int destinations_set = 0;
  };
  struct Body {
    bool ragdoll = false;
    bool living_collider = true;
    bool rotation_frozen = false;
    bool driver = true;
    Vec3 velocity{0, 0, 0};
  };

  explicit FakeEnemyWorld(engine::Engine& e) : engine_(e) {}

  std::vector<Box> level;              // solid boxes
  float floor_y = 0;                   // the navigation mesh's height
  float nav_half_size = 1e9f;          // |x|, |z| the mesh reaches
  float body_half_width = 0.4f;        // [Units: m]
  float body_height = 1.8f;            // [Units: m]
  // Added to the object's height, so a negative value puts the box's bottom below the object: -1
  // with a height of 1.8 spans -1 to 0.8.
  float body_base = 0;                 // [Units: m] where a body's box starts below its object
  std::unordered_map<const engine::GameObject*, Agent> agents;
  std::unordered_map<const engine::GameObject*, Body> bodies;
  // Counts each raycast call, hit or miss, even one with a zero direction.
  int rays = 0;

  Agent& agent(const engine::GameObject& o) { return agents[&o]; }
  Body& body(const engine::GameObject& o) { return bodies[&o]; }

  bool agent_enabled(const engine::GameObject& e) const override {
    auto it = agents.find(&e);
    return it == agents.end() ? true : it->second.enabled;
  }
  void set_agent_enabled(engine::GameObject& e, bool on) override { agents[&e].enabled = on; }
  void set_agent_speed(engine::GameObject& e, float s) override { agents[&e].speed = s; }
  void set_agent_destination(engine::GameObject& e, Vec3 p) override {
    auto& a = agents[&e];
    a.destination = p;
    // Counts calls, not changes, so sending the same point twice adds two.
    ++a.destinations_set;
  }
  bool agent_has_path(const engine::GameObject& e) const override {
    auto it = agents.find(&e);
    // A destination counts as a path at once, and stays one even after the agent is disabled.
    return it != agents.end() && it->second.destination.has_value();
  }
  std::optional<Vec3> nearest_nav_point(Vec3 p, float max_distance, int /*area_mask*/) override {
    // Clamps to the square and drops to the floor. With floor_y 0, (5, 3, 0) becomes (5, 0, 0), 3
    // m away, so a max_distance of 2 finds nothing.
    const Vec3 q{std::clamp(p.x, -nav_half_size, nav_half_size), floor_y, std::clamp(p.z, -nav_half_size, nav_half_size)};
    if (glm::distance(p, q) > max_distance) return std::nullopt;
    return q;
  }

  std::optional<game::enemies::WorldHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                 const engine::GameObject* ignore) override {
    ++rays;
    const float len = glm::length(direction);
    if (len <= 0) return std::nullopt;
    // Unit length makes t a distance in metres, comparable with max_distance whatever length the
    // caller passed.
    const Vec3 d = direction / len;
    std::optional<game::enemies::WorldHit> best;
    auto consider = [&](const Box& b) {
      float t;
      Vec3 n;
      if (!ray_box(origin, d, b, t, n) || t > max_distance) return;
      // On a tie the box considered first stays, so level geometry wins over a body at the same
      // distance.
      if (best && t >= best->distance) return;
      best = game::enemies::WorldHit{b.object, origin + d * t, n, t};
    };
    for (const Box& b : level) consider(b);
    for (const Box& b : body_boxes())
      if (!ignore || (b.object != ignore && !b.object->is_descendant_of(*ignore))) consider(b);
    return best;
  }
  void overlap_sphere(Vec3 c, float r, std::vector<engine::GameObject*>& out) override {
    out.clear();
    for (const Box& b : body_boxes()) {
      // The box's closest point to the centre; a centre inside the box is its own closest point,
      // at distance 0, so that body is listed. Level boxes are not reported.
      const Vec3 q = glm::clamp(c, b.min, b.max);
      if (glm::distance(q, c) <= r) out.push_back(b.object);
    }
  }
  void set_ragdoll(engine::GameObject& e, bool on) override {
    bodies[&e].ragdoll = on;
    if (on) bodies[&e].living_collider = true;
  }
  void set_body_collider_enabled(engine::GameObject& e, bool on) override { bodies[&e].living_collider = on; }
  void freeze_body_rotation(engine::GameObject& e) override { bodies[&e].rotation_frozen = true; }
  Vec3 body_velocity(const engine::GameObject& e) const override {
    auto it = bodies.find(&e);
    return it == bodies.end() ? Vec3{0, 0, 0} : it->second.velocity;
  }
  void set_body_velocity(engine::GameObject& e, Vec3 v) override { bodies[&e].velocity = v; }
  void set_ai_driver_enabled(engine::GameObject& e, bool on) override { bodies[&e].driver = on; }

  // The bodies as they stand now: the player and every living enemy.
  std::vector<Box> body_boxes() const {
    std::vector<Box> v;
    auto add = [&](engine::GameObject& o) {
      const Vec3 p = o.transform().position();
      v.push_back({p + Vec3{-body_half_width, body_base, -body_half_width},
                   p + Vec3{body_half_width, body_base + body_height, body_half_width}, &o});
    };
    engine_.for_each_object([&](engine::GameObject& o) {
      if (!o.active_in_hierarchy()) return;
      if (o.compare_tag("Player")) {
        add(o);
        return;
      }
      if (!o.get_component<game::ZombieEnemy>()) return;
      auto it = bodies.find(&o);
      // An enemy without an entry counts as having its collider on, matching Body's default.
      if (it == bodies.end() || it->second.living_collider) add(o);
    });
    return v;
  }

 private:
  // Slab test: t0 is the latest entry into any axis's slab and t1 the earliest exit, and the ray
  // hits while t0 does not pass t1. From the origin along +z, a box spanning z 2 to 3 around the
  // axis gives t0 2, t1 3 and normal (0, 0, -1).
  static bool ray_box(Vec3 o, Vec3 d, const Box& b, float& t_hit, Vec3& normal) {
    float t0 = 0, t1 = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this slab, the ray can't cross its planes and the division below would blow
      // up, so the origin must already lie between them.
      if (std::abs(d[i]) < 1e-12f) {
        if (o[i] < b.min[i] || o[i] > b.max[i]) return false;
        continue;
      }
      float a = (b.min[i] - o[i]) / d[i], c = (b.max[i] - o[i]) / d[i];
      // A ray going in the negative direction meets the max plane first; the swap keeps a as entry
      // and c as exit.
      if (a > c) std::swap(a, c);
      if (a > t0) {
        t0 = a;
        axis = i;
        sign = d[i] > 0 ? -1.0f : 1.0f;
      }
      t1 = std::min(t1, c);
      // Also rejects a box behind the origin: its exit is negative, while t0 starts at 0.
      if (t0 > t1) return false;
    }
    if (axis < 0) return false;  // the ray starts inside: it looks out, as a real ray does
    t_hit = t0;
    normal = {0, 0, 0};
    normal[axis] = sign;
    return true;
  }

  engine::Engine& engine_;
};

}  // namespace enemy_testing
