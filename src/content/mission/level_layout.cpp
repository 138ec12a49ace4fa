/*
 * Computes the placements of two levels from fixed seeds. The crowd scenario draws its boxes from
 * one stream and its spawns from another, and tests each spawn against the cached boxes. The
 * mission level joins hand-set points with a single stream that make_solids spends on buildings,
 * then cars, then rubble, so adding, removing or reordering a draw shifts everything drawn after
 * it. Boxes, enemy and item points and solids are built on the first call and kept in
 * function-local statics, so the references and spans handed out stay valid.
 */
#include "content/mission/level_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace content::level_layout {

namespace {

std::vector<ScenarioBox> make_scenario_boxes() {
  Lcg level{12345};
  std::vector<ScenarioBox> out;
  while (out.size() < 40) {
    // A rejected box has still used its five draws, so the distance limit below also decides which
    // numbers later boxes get. Centres stay within 90 and half sizes within 6, which keeps
    // footprints inside the ground's 100.
    ScenarioBox o;
    o.sx = 2 + 10 * level.u();
    o.sz = 2 + 10 * level.u();
    o.h = 2 + 6 * level.u();
    o.cx = -90 + 180 * level.u();
    o.cz = -90 + 180 * level.u();
    // Distance from the origin to the nearest point of the footprint, zero along an axis the box
    // straddles. With cx 10, sx 8, cz 3 and sz 8, dx is 6 and dz is 0, so the box is 6 away and is
    // dropped.
    const double dx = std::max(std::abs(o.cx) - o.sx / 2, 0.0), dz = std::max(std::abs(o.cz) - o.sz / 2, 0.0);
    if (std::sqrt(dx * dx + dz * dz) < 12) continue;
    out.push_back(o);
  }
  return out;
}

}  // namespace

const std::vector<ScenarioBox>& scenario_boxes() {
  static const std::vector<ScenarioBox> boxes = make_scenario_boxes();
  return boxes;
}

// Zero or a negative n gives an empty list.
std::vector<ScenarioSpawn> scenario_spawns(int n) {
  const std::vector<ScenarioBox>& boxes = scenario_boxes();
  Lcg spawns{777};
  std::vector<ScenarioSpawn> out;
  while (static_cast<int>(out.size()) < n) {
    ScenarioSpawn s;
    s.x = -95 + 190 * spawns.u();
    s.z = -95 + 190 * spawns.u();
    s.yaw = 2 * M_PI * spawns.u();
    if (s.x * s.x + s.z * s.z < 100) continue;
    const bool near_box = std::any_of(boxes.begin(), boxes.end(), [&](const ScenarioBox& b) {
      return std::abs(s.x - b.cx) < b.sx / 2 + 1 && std::abs(s.z - b.cz) < b.sz / 2 + 1;
    });
    if (near_box) continue;
    out.push_back(s);
  }
  return out;
}

}  // namespace content::level_layout

namespace content::mission_level {

namespace {

using engine::Vec3;

constexpr float kPlazaHalf = 34;  // the four blocks around the centre are an open plaza

const std::array<Vec3, 16> kMissionPoints{{
    {-80, kGroundY, -80}, {0, kGroundY, -80},  {80, kGroundY, -80}, {-80, kGroundY, 0},
    {80, kGroundY, 0},    {-80, kGroundY, 80}, {0, kGroundY, 80},   {80, kGroundY, 80},
    {-40, kGroundY, -40}, {40, kGroundY, -40}, {0, kStageTop, 0},   {-40, kGroundY, 40},
    {40, kGroundY, 40},   {0, kGroundY, -40},  {0, kGroundY, 40},   {40, kGroundY, 0},
}};

// Gives 85 points: 24 crossings, 60 mid-block points and the stage.
std::vector<Vec3> make_enemy_points() {
  std::vector<Vec3> v;
  for (float x : kStreets)
    for (float z : kStreets)
      if (x != 0 || z != 0) v.push_back({x, kGroundY, z});
  // Mid-block points along every street, both ways.
  for (float s : kStreets)
    for (float m : {-100.0f, -60.0f, -20.0f, 20.0f, 60.0f, 100.0f}) {
      v.push_back({s, kGroundY, m});
      v.push_back({m, kGroundY, s});
    }
  v.push_back({0, kStageTop, 0});  // the last: never drawn
  return v;
}

std::vector<Vec3> make_item_points() {
  std::vector<Vec3> v;
  for (float s : {-80.0f, 0.0f, 80.0f})
    for (float m : {-60.0f, -20.0f, 20.0f, 60.0f}) {
      v.push_back({s + 3, kGroundY, m});
      v.push_back({m, kGroundY, s - 3});
    }
  for (Vec3 p : {Vec3{-20, kGroundY, -20}, Vec3{20, kGroundY, -20}, Vec3{-20, kGroundY, 20}, Vec3{20, kGroundY, 20}})
    v.push_back(p);
  v.push_back({0, kStageTop, 0});  // the last: never drawn
  return v;
}

bool near_street_centre(float v) {
  for (float s : kStreets)
    if (std::abs(v - s) < kStreetHalfWidth) return true;
  return false;
}

std::vector<Box> make_solids() {
  std::vector<Box> b;
  const float h = kHalfSize;
  b.push_back({{0, kGroundY - 0.5f, 0}, {2 * h, 1, 2 * h}});  // the ground
  const float wall_h = 6;
  // Each wall is 2 m thick and centred 1 m inside the edge, so its inner face is at 118, where the
  // outer blocks end.
  b.push_back({{0, kGroundY + wall_h / 2, h - 1}, {2 * h, wall_h, 2}});
  b.push_back({{0, kGroundY + wall_h / 2, -h + 1}, {2 * h, wall_h, 2}});
  b.push_back({{h - 1, kGroundY + wall_h / 2, 0}, {2, wall_h, 2 * h}});
  b.push_back({{-h + 1, kGroundY + wall_h / 2, 0}, {2, wall_h, 2 * h}});

  // Buildings: one or two per block, leaving sidewalks along the streets.
  const std::array<std::pair<float, float>, 6> blocks{
      {{-118, -86}, {-74, -46}, {-34, -6}, {6, 34}, {46, 74}, {86, 118}}};
  level_layout::Lcg rng{20260};
  for (auto [x0, x1] : blocks)
    for (auto [z0, z1] : blocks) {
      const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
      // Block centres lie at ±20, ±60 and ±102, so just the four blocks at ±20 on both axes are
      // skipped, before they spend a draw.
      if (std::abs(cx) < kPlazaHalf && std::abs(cz) < kPlazaHalf) continue;  // the plaza
      const float w = x1 - x0 - 4, d = z1 - z0 - 4;
      const float height = rng.range(6, 18);
      if (rng.fraction() < 0.35f) {
        // Two buildings with an alley between them.
        const float half = (w - 3) / 2;
        // For a 28 m block, w is 24 and half is 10.5: the centres sit 6.75 either side of cx,
        // which leaves the 3 m alley between them.
        b.push_back({{cx - (half + 3) / 2, kGroundY + height / 2, cz}, {half, height, d}});
        const float h2 = rng.range(5, 14);
        b.push_back({{cx + (half + 3) / 2, kGroundY + h2 / 2, cz}, {half, h2, d}});
      } else {
        b.push_back({{cx, kGroundY + height / 2, cz}, {w, height, d}});
      }
    }

  // The plaza stage with its stairs (mission 10 starts on top).
  const float stage_h = kStageTop - kGroundY;
  b.push_back({{0, kGroundY + stage_h / 2, 0}, {10, stage_h, 10}});
  const int steps = 11;
  // Each step is a solid block from the street to its top. The rise is 4.2 / 12 = 0.35 m, the last
  // one being from the top step onto the stage. Step 10 is centred at z -5.3 and meets the stage's
  // edge at -5; step 0 is the outermost, at -11.3.
  for (int i = 0; i < steps; ++i) {
    const float top = kGroundY + stage_h * static_cast<float>(i + 1) / (steps + 1);
    b.push_back({{0, (kGroundY + top) / 2, -5.3f - 0.6f * static_cast<float>(steps - 1 - i)}, {4, top - kGroundY, 0.6f}});
  }

  // Cover on the plaza: sandbag walls and concrete barriers in a loose ring.
  for (int i = 0; i < 10; ++i) {
    // 0.6283 rad is a tenth of a turn, so the ten pieces are evenly spaced, at radii of 17 and 22
    // in turn.
    const float a = static_cast<float>(i) * 0.6283f + 0.3f;
    const float r = 17 + 5 * static_cast<float>(i % 2);
    b.push_back({{r * std::cos(a), kGroundY + 0.55f, r * std::sin(a)}, {3.2f, 1.1f, 0.8f}, -a * 57.2958f + 90});
  }
  // Wrecked cars parked along the streets, away from the spawn points.
  for (float s : kStreets)
    for (float m : {-90.0f, -30.0f, 30.0f, 90.0f}) {
      const float side = rng.fraction() < 0.5f ? -3.6f : 3.6f;
      const float skew = rng.range(-12, 12);
      // add_footing recognises a wreck by these dimensions, so they must change together with
      // car_sized.
      b.push_back({{s + side, kGroundY + 0.7f, m + rng.range(-4, 4)}, {1.9f, 1.4f, 4.3f}, skew});
      b.push_back({{m + rng.range(-4, 4), kGroundY + 0.7f, s + side}, {4.3f, 1.4f, 1.9f}, skew});
    }
  // Rubble heaps at the foot of the buildings and on the plaza's edges.
  for (int i = 0; i < 90; ++i) {
    // Ninety tries, not ninety heaps: a skipped place is not replaced.
    float x = rng.range(-110, 110), z = rng.range(-110, 110);
    if (near_street_centre(x) && near_street_centre(z)) continue;  // keep crossings clear
    if (std::abs(x) < 8 && std::abs(z) < 16) continue;             // keep the stage clear
    const float size = rng.range(0.4f, 1.3f);
    b.push_back({{x, kGroundY + size * 0.35f, z}, {size * rng.range(0.8f, 1.8f), size * 0.7f, size}, rng.range(0, 90)});
  }
  return b;
}

}  // namespace

std::span<const Vec3> mission_points() { return kMissionPoints; }
std::span<const Vec3> enemy_spawn_points() {
  static const std::vector<Vec3> v = make_enemy_points();
  return v;
}
std::span<const Vec3> item_spawn_points() {
  static const std::vector<Vec3> v = make_item_points();
  return v;
}
const std::vector<Box>& solids() {
  static const std::vector<Box> v = make_solids();
  return v;
}

engine::NavMeshBuildSettings nav_settings() {
  engine::NavMeshBuildSettings nav;
  nav.agent_radius = 0.4f;
  nav.cell_size = 0.4f;  // streets 12 m wide need no finer cells; the bake stays quick
  nav.keep_connected_to = kMissionPoints[0];
  return nav;
}

}  // namespace content::mission_level
