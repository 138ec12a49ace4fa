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

Color building_color(std::size_t i) {
  static const std::array<Color, 6> palette{
      Color::from_bytes(92, 84, 78), Color::from_bytes(110, 98, 86), Color::from_bytes(74, 78, 84),
      Color::from_bytes(120, 70, 58), Color::from_bytes(88, 92, 80), Color::from_bytes(66, 62, 60)};
  return palette[i % palette.size()];
}

}  // namespace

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
  for (std::size_t i = 0; i < mission_points().size(); ++i) {
    engine::SceneObject& p = points.create_child("MissionPoint" + std::to_string(i));
    p.transform().set_position(mission_points()[i]);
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
