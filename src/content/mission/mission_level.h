#pragma once
// The mission level: a walled town block of 240 × 240 m crossed by a grid of streets, with
// buildings in the blocks between them, a raised plaza stage in the middle, rubble, wrecked
// cars, barriers and sandbag walls for cover, street lamps, and night fog. It holds the sixteen
// mission points (by mission number), the enemy spawn points and the item spawn points.
//
// Every mission point has enemy spawn points more than 50 m away among all but the last (the
// set-up never draws the last); the last enemy and item spawn points sit on the plaza stage.
#include <vector>

#include "content/mission/level_layout.h"

namespace engine {
class SceneObject;
class Scene;
}  // namespace engine

namespace content::mission_level {

inline constexpr int kEnemyLayer = 9;            // zombies alarm only friends on their own layer

struct Level {
  engine::SceneObject* root = nullptr;
  std::vector<engine::SceneObject*> mission_points;
  engine::SceneObject* enemy_spawn_points = nullptr;
  engine::SceneObject* item_spawn_points = nullptr;
};

// The level's objects: geometry with renderers and static colliders, lights, fog, the points.
Level build(engine::Scene& scene);

}  // namespace content::mission_level
