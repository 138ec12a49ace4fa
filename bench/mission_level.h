#pragma once
// The mission-sized level of the benchmark workloads: a 200 x 200 ground with its top at y = 0
// and 40 boxes drawn with the workloads' 32-bit generator (level stream, seed 12345), rejecting
// any whose footprint comes closer than 12 to the centre.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace bench {

struct Lcg {
  std::uint32_t s;
  float next() {  // [0, 1)
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s / 4294967296.0);
  }
};

struct Obstacle {
  float cx, cz, sx, sz, h;
};

inline std::vector<Obstacle> mission_obstacles() {
  std::vector<Obstacle> out;
  Lcg rng{12345};
  while (out.size() < 40) {
    Obstacle o;
    o.sx = 2 + 10 * rng.next();
    o.sz = 2 + 10 * rng.next();
    o.h = 2 + 6 * rng.next();
    o.cx = -90 + 180 * rng.next();
    o.cz = -90 + 180 * rng.next();
    const float dx = std::max(0.0f, std::fabs(o.cx) - o.sx / 2), dz = std::max(0.0f, std::fabs(o.cz) - o.sz / 2);
    if (std::sqrt(dx * dx + dz * dz) < 12) continue;
    out.push_back(o);
  }
  return out;
}

// Ground and boxes as static box colliders.
inline void build_mission_level(engine::Scene& s) {
  engine::SceneObject& ground = s.create_object("ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<engine::BoxCollider>().size = {200, 1, 200};
  for (const Obstacle& o : mission_obstacles()) {
    engine::SceneObject& b = s.create_object("obstacle");
    b.transform().set_position({o.cx, o.h / 2, o.cz});
    b.add_component<engine::BoxCollider>().size = {o.sx, o.h, o.sz};
  }
}

}  // namespace bench
