#include "content/mission/mission_level.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/mission/mission_solid.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

namespace content::mission_level {

namespace {

using engine::Color;
using engine::Vec3;

constexpr std::array<float, 5> kStreets{-80, -40, 0, 40, 80};  // street centre lines on x and on z
constexpr float kStreetHalfWidth = 6;
constexpr float kPlazaHalf = 34;  // the four blocks around the centre are an open plaza

// A small deterministic generator, so the level is the same on every machine and every run.
struct Lcg {
  std::uint32_t s;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

const std::array<Vec3, 16> kMissionPoints{{
    {-80, kGroundY, -80}, {0, kGroundY, -80},  {80, kGroundY, -80}, {-80, kGroundY, 0},
    {80, kGroundY, 0},    {-80, kGroundY, 80}, {0, kGroundY, 80},   {80, kGroundY, 80},
    {-40, kGroundY, -40}, {40, kGroundY, -40}, {0, kStageTop, 0},   {-40, kGroundY, 40},
    {40, kGroundY, 40},   {0, kGroundY, -40},  {0, kGroundY, 40},   {40, kGroundY, 0},
}};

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
  b.push_back({{0, kGroundY + wall_h / 2, h - 1}, {2 * h, wall_h, 2}});
  b.push_back({{0, kGroundY + wall_h / 2, -h + 1}, {2 * h, wall_h, 2}});
  b.push_back({{h - 1, kGroundY + wall_h / 2, 0}, {2, wall_h, 2 * h}});
  b.push_back({{-h + 1, kGroundY + wall_h / 2, 0}, {2, wall_h, 2 * h}});

  // Buildings: one or two per block, leaving sidewalks along the streets.
  const std::array<std::pair<float, float>, 6> blocks{
      {{-118, -86}, {-74, -46}, {-34, -6}, {6, 34}, {46, 74}, {86, 118}}};
  Lcg rng{20260};
  for (auto [x0, x1] : blocks)
    for (auto [z0, z1] : blocks) {
      const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
      if (std::abs(cx) < kPlazaHalf && std::abs(cz) < kPlazaHalf) continue;  // the plaza
      const float w = x1 - x0 - 4, d = z1 - z0 - 4;
      const float height = rng.range(6, 18);
      if (rng.next() < 0.35f) {
        // Two buildings with an alley between them.
        const float half = (w - 3) / 2;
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
  for (int i = 0; i < steps; ++i) {
    const float top = kGroundY + stage_h * static_cast<float>(i + 1) / (steps + 1);
    b.push_back({{0, (kGroundY + top) / 2, -5.3f - 0.6f * static_cast<float>(steps - 1 - i)}, {4, top - kGroundY, 0.6f}});
  }

  // Cover on the plaza: sandbag walls and concrete barriers in a loose ring.
  for (int i = 0; i < 10; ++i) {
    const float a = static_cast<float>(i) * 0.6283f + 0.3f;
    const float r = 17 + 5 * static_cast<float>(i % 2);
    b.push_back({{r * std::cos(a), kGroundY + 0.55f, r * std::sin(a)}, {3.2f, 1.1f, 0.8f}, -a * 57.2958f + 90});
  }
  // Wrecked cars parked along the streets, away from the spawn points.
  for (float s : kStreets)
    for (float m : {-90.0f, -30.0f, 30.0f, 90.0f}) {
      const float side = rng.next() < 0.5f ? -3.6f : 3.6f;
      const float skew = rng.range(-12, 12);
      b.push_back({{s + side, kGroundY + 0.7f, m + rng.range(-4, 4)}, {1.9f, 1.4f, 4.3f}, skew});
      b.push_back({{m + rng.range(-4, 4), kGroundY + 0.7f, s + side}, {4.3f, 1.4f, 1.9f}, skew});
    }
  // Rubble heaps at the foot of the buildings and on the plaza's edges.
  for (int i = 0; i < 90; ++i) {
    float x = rng.range(-110, 110), z = rng.range(-110, 110);
    if (near_street_centre(x) && near_street_centre(z)) continue;  // keep crossings clear
    if (std::abs(x) < 8 && std::abs(z) < 16) continue;             // keep the stage clear
    const float size = rng.range(0.4f, 1.3f);
    b.push_back({{x, kGroundY + size * 0.35f, z}, {size * rng.range(0.8f, 1.8f), size * 0.7f, size}, rng.range(0, 90)});
  }
  return b;
}

Color building_color(std::size_t i) {
  static const std::array<Color, 6> palette{
      Color::from_bytes(92, 84, 78), Color::from_bytes(110, 98, 86), Color::from_bytes(74, 78, 84),
      Color::from_bytes(120, 70, 58), Color::from_bytes(88, 92, 80), Color::from_bytes(66, 62, 60)};
  return palette[i % palette.size()];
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

Level build(engine::Scene& scene) {
  Level level;
  engine::SceneObject& root = scene.create_object("Level");
  level.root = &root;

  auto& settings = root.add_component<engine::RenderSettings>();
  settings.ambient_light = Color::from_bytes(96, 102, 120);
  settings.fog = true;
  settings.fog_color = Color::from_bytes(84, 90, 102);
  settings.fog_start = 25;
  settings.fog_end = 140;

  engine::SceneObject& moon = root.create_child("Moon");
  moon.transform().set_euler_angles({50, -30, 0});
  auto& moonlight = moon.add_component<engine::Light>();
  moonlight.color = Color::from_bytes(170, 186, 220);
  moonlight.intensity = 1.0f;

  engine::SceneObject& geometry = root.create_child("Geometry");
  const auto& boxes = solids();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    Color c = building_color(i);
    std::string name = "Building";
    if (i == 0) {
      c = Color::from_bytes(38, 40, 44);
      name = "Ground";
    } else if (i < 5) {
      c = Color::from_bytes(70, 66, 62);
      name = "BoundaryWall";
    } else if (b.size.y < 1.5f && b.size.x < 2) {
      c = Color::from_bytes(96, 88, 76);
      name = "Rubble";
    } else if (b.size.y < 1.5f) {
      c = Color::from_bytes(84, 60, 44);
      name = "Cover";
    }
    add_solid_box(geometry, name + std::to_string(i), b.centre, b.size, b.yaw, c);
  }
  // Street markings and sidewalks are paint on the ground: no collision.
  for (float s : kStreets) {
    add_decal(geometry, "StreetX", {s, kGroundY + 0.01f, 0}, {2 * kStreetHalfWidth, 0.02f, 2 * kHalfSize},
              Color::from_bytes(28, 29, 32));
    add_decal(geometry, "StreetZ", {0, kGroundY + 0.012f, s}, {2 * kHalfSize, 0.02f, 2 * kStreetHalfWidth},
              Color::from_bytes(28, 29, 32));
  }
  // Street lamps at the crossings, warm and few (the renderer takes four point lights).
  engine::SceneObject& lamps = root.create_child("Lamps");
  int lamp = 0;
  for (Vec3 p : {Vec3{-40, 0, -40}, Vec3{40, 0, -40}, Vec3{-40, 0, 40}, Vec3{40, 0, 40}}) {
    engine::SceneObject& l = lamps.create_child("Lamp" + std::to_string(lamp++));
    l.transform().set_position({p.x + 6.5f, kGroundY, p.z + 6.5f});
    add_decal(l, "Post", {p.x + 6.5f, kGroundY + 2.5f, p.z + 6.5f}, {0.2f, 5, 0.2f}, Color::from_bytes(40, 40, 44));
    engine::SceneObject& bulb = l.create_child("Bulb");
    bulb.transform().set_position({p.x + 6.5f, kGroundY + 5.2f, p.z + 6.5f});
    auto& light = bulb.add_component<engine::Light>();
    light.type = engine::LightType::point;
    light.color = Color::from_bytes(255, 196, 120);
    light.intensity = 1.4f;
    light.range = 22;
  }

  engine::SceneObject& points = root.create_child("MissionPoints");
  for (std::size_t i = 0; i < kMissionPoints.size(); ++i) {
    engine::SceneObject& p = points.create_child("MissionPoint" + std::to_string(i));
    p.transform().set_position(kMissionPoints[i]);
    level.mission_points.push_back(&p);
  }
  engine::SceneObject& enemies = root.create_child("AllEnemySpawnPoints");
  for (Vec3 p : enemy_spawn_points()) enemies.create_child("EnemySpawn").transform().set_position(p);
  level.enemy_spawn_points = &enemies;
  engine::SceneObject& items = root.create_child("AllWeaponSpawnPoints");
  for (Vec3 p : item_spawn_points()) items.create_child("ItemSpawn").transform().set_position(p);
  level.item_spawn_points = &items;
  return level;
}

}  // namespace content::mission_level
