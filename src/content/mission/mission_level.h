#pragma once
// The mission level: a walled town block of 240 × 240 m crossed by a grid of streets, with
// buildings in the blocks between them, a raised plaza stage in the middle, rubble, wrecked
// cars, barriers and sandbag walls for cover, street lamps, and fog; by day or by night. It holds the sixteen
// mission points (by mission number), the enemy spawn points and the item spawn points.
//
// Every mission point has enemy spawn points more than 50 m away among all but the last (the
// set-up never draws the last); the last enemy and item spawn points sit on the plaza stage.
#include <vector>

#include "content/mission/level_layout.h"

namespace engine {
class Light;
class MeshRenderer;
class RenderSettings;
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
  // What the time of day changes.
  engine::RenderSettings* settings = nullptr;
  engine::Light* sun = nullptr;  // the sun by day, the moon by night
  std::vector<engine::Light*> lamps;
  std::vector<engine::MeshRenderer*> lamp_heads;  // glow while their lamp is lit
};

// Some missions are fought at night, under the street lamps; the rest by day.
bool is_night_mission(int mission);

// The level's objects: geometry with renderers and static colliders, lights, fog, the points.
// It is built by day; set_time_of_day() turns it to night.
Level build(engine::Scene& scene);

// Sun or moon, sky, fog and ambient light, and the lamps on or off.
void set_time_of_day(Level& level, bool night);

}  // namespace content::mission_level
