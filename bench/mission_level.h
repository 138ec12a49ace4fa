#pragma once
// The benchmarks' crowd level (content/mission/level_layout.h): a 200 x 200 ground with its top
// at y = 0 and the scenario's 40 boxes, as static box colliders.
#include "content/mission/level_layout.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace bench {

using content::level_layout::Lcg;

inline void build_mission_level(engine::Scene& s) {
  engine::SceneObject& ground = s.create_object("ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<engine::BoxCollider>().size = {200, 1, 200};
  for (const content::level_layout::ScenarioBox& o : content::level_layout::scenario_boxes()) {
    engine::SceneObject& b = s.create_object("obstacle");
    b.transform().set_position({static_cast<float>(o.cx), static_cast<float>(o.h / 2), static_cast<float>(o.cz)});
    b.add_component<engine::BoxCollider>().size = {static_cast<float>(o.sx), static_cast<float>(o.h), static_cast<float>(o.sz)};
  }
}

}  // namespace bench
