#pragma once
// The mission scene (build index 2): the level, the player, the enemy templates, the level's
// items and weapon pickups, the interface and the mission controller that runs them.
namespace engine {
class Scene;
}

namespace content {

void build_mission(engine::Scene& scene);

}  // namespace content
