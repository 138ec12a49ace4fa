#pragma once
// Where things stand in the levels, generated the same on every machine and every run: the
// mission level's town (streets, buildings, cover, rubble, its mission and spawn points) and
// the benchmarks' crowd scenario (40 boxes on a 200 x 200 ground, the zombies' spawns), both
// drawn with one small generator. The scene builds its objects from these; the benchmarks and
// tests that need the same level read them here.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace content::level_layout {

// A 32-bit linear congruential generator: s = s·1664525 + 1013904223 (mod 2^32).
struct Lcg {
  std::uint32_t s;
  std::uint32_t step() {
    s = s * 1664525u + 1013904223u;
    return s;
  }
  double u() { return step() / 4294967296.0; }          // s / 2^32, in [0, 1): the crowd scenario's
  float next() { return static_cast<float>(u()); }      // the same as a float, for benchmarks
  float fraction() { return static_cast<float>(step() >> 8) / 16777216.0f; }  // 24 bits, in [0, 1)
  float range(float a, float b) { return a + (b - a) * fraction(); }
};

// --- the crowd scenario: a ground with its top at y = 0 over x, z in [-100, 100] ---

struct ScenarioBox {
  double cx, cz, sx, sz, h;  // footprint centre and size, height; standing on y = 0
};
struct ScenarioSpawn {
  double x, z, yaw;  // yaw in radians: facing (cos yaw, 0, sin yaw)
};
inline constexpr double kScenarioGroundHalf = 100;
// The 40 boxes (level stream, seed 12345): none whose footprint comes within 12 of the centre.
const std::vector<ScenarioBox>& scenario_boxes();
// The first n spawns (spawn stream, seed 777): none within 10 of the centre or within 1 of a
// box's footprint. The spawns for n are the first n of those for any larger n.
std::vector<ScenarioSpawn> scenario_spawns(int n);

}  // namespace content::level_layout

namespace content::mission_level {

inline constexpr float kGroundY = -2.2f;         // [Units: m] top of the streets
inline constexpr float kHalfSize = 120;          // [Units: m] the level spans ±120 on x and z
inline constexpr float kStageTop = 2.0f;         // [Units: m] top of the plaza stage (mission 10)
inline constexpr float kStreets[] = {-80, -40, 0, 40, 80};  // street centre lines on x and on z
inline constexpr float kStreetHalfWidth = 6;     // [Units: m]

struct Box {
  engine::Vec3 centre;
  engine::Vec3 size;
  float yaw = 0;  // [Units: degrees]
};

// The placements, for the scene and for tests and benchmarks that need the same level.
std::span<const engine::Vec3> mission_points();      // 16, by mission number
std::span<const engine::Vec3> enemy_spawn_points();  // the last is never drawn
std::span<const engine::Vec3> item_spawn_points();   // the last is never drawn
// Every solid box of the level (ground, walls, buildings, stage, cover, rubble), the ground
// first and the four boundary walls after it.
const std::vector<Box>& solids();

// How the level's walkable surface is baked, and the name its bake is kept under in the data
// folder (engine::Navigation::bake_stored).
engine::NavMeshBuildSettings nav_settings();
inline constexpr const char* kNavMeshName = "mission";

}  // namespace content::mission_level
