#pragma once
// The hub's 3D world map: an island of low hills under an orthographic camera tilted toward
// the north, with a settlement at each mission point, roads between them, woods and lakes, and
// the mission points themselves (inactive until the board shows them).
#include <vector>

namespace engine {
class Camera;
class SceneObject;
class Scene;
}  // namespace engine

namespace content::hub {

// The map's mission points by their position in the hub's list, as mission numbers. The board
// draws positions 1 to 14 only, so those hold fourteen different missions; position 0 is never
// drawn and repeats one of them, so that nothing placed on the map is out of reach. Missions 1
// and 5 are left out: 11 and 15 ask for the same enemies.
inline constexpr int kMapMissionCount = 15;
extern const int kMapMissions[kMapMissionCount];

inline constexpr float kMapCameraPitch = 60;      // [Units: degrees] below the horizon
inline constexpr float kMapGroundY = 2800;        // [Units: m] the sea's level
inline constexpr float kMapStartSize = 85;        // [Units: m] the camera's size as the hub opens
inline constexpr float kMapZoomMin = 8;           // [Units: m] pan-and-zoom limits; they hold the
inline constexpr float kMapZoomMax = 95;          //   hub's sizes 10, 22 and 90
inline constexpr float kMissionPointScale = 4;    // [Units: m] a mission point's marker size
inline constexpr float kMissionPointPickRadius = 0.6f;  // [Units: marker sizes] of the touch sphere

struct WorldMap {
  engine::Camera* camera = nullptr;
  std::vector<engine::SceneObject*> mission_points;  // in the hub's list order
};

WorldMap build_world_map(engine::Scene& scene);

}  // namespace content::hub
