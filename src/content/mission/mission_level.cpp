/*
 * Builds the mission's town as scene objects from shared lists of boxes and points, then lights it
 * for day or night. build() runs first: it turns each box into a solid with a look chosen from its
 * place in the list and its size, adds painted streets, lamps and spawn markers, and fills a Level
 * with pointers to what it made. set_time_of_day() works only through those pointers, so it needs
 * a Level that build() has filled, and it can be called again whenever the light must change.
 */
#include "content/mission/mission_level.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/mission/mission_solid.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace content::mission_level {

namespace {

using engine::Color;
using engine::Vec3;

struct Look {
  Color color;
  engine::Surface surface;
};

// Brick, plaster and concrete fronts in worn town colours.
Look building_look(std::size_t i) {
  using engine::Surface;
  static const std::array<Look, 6> looks{{{Color::from_bytes(150, 86, 70), Surface::brick},
                                          {Color::from_bytes(170, 160, 142), Surface::plaster},
                                          {Color::from_bytes(118, 118, 116), Surface::concrete},
                                          {Color::from_bytes(126, 74, 62), Surface::brick},
                                          {Color::from_bytes(150, 158, 138), Surface::plaster},
                                          {Color::from_bytes(96, 94, 92), Surface::concrete}}};
  // The remainder wraps the list: box 5 takes the last entry and box 6 starts again at the first
  // brick. Neighbouring indices never share a surface.
  return looks[i % looks.size()];
}

// Street lamps: at a corner of every crossing and along the streets between them.
std::vector<Vec3> lamp_positions() {
  std::vector<Vec3> v;
  constexpr float kib = kStreetHalfWidth + 0.8f;  // on the pavement's kerb
  for (float x : kStreets)
    for (float z : kStreets) v.push_back({x + kib, kGroundY, z + kib});
  // The side flips before each use, so lamps alternate along a street, starting with +kib at -100.
  // Six stops are an even number, so the next street starts on the same side again.
  bool side = false;
  for (float s : kStreets)
    for (float m : {-100.0f, -60.0f, -20.0f, 20.0f, 60.0f, 100.0f}) {
      const float off = (side = !side) ? kib : -kib;
      v.push_back({s + off, kGroundY, m});
      v.push_back({m, kGroundY, s - off});
    }
  return v;
}

}  // namespace

// The Level holds plain pointers to objects that live in the scene, so it is of use only as long
// as they are.
Level build(engine::Scene& scene) {
  Level level;
  engine::SceneObject& root = scene.create_object("Level");
  level.root = &root;

  level.settings = &root.add_component<engine::RenderSettings>();
  // Fog and sky are switched on only here; set_time_of_day() changes their colours and distances,
  // not these flags.
  level.settings->fog = true;
  level.settings->sky = true;

  engine::SceneObject& sun = root.create_child("Sun");
  level.sun = &sun.add_component<engine::Light>();

  using engine::Surface;
  engine::SceneObject& geometry = root.create_child("Geometry");
  const auto& boxes = solids();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    // Every box starts as a building, and the first matching test below replaces that look. The
    // order of solids() therefore matters: entry 0 must be the ground and entries 1 to 4 the
    // boundary walls.
    Look look = building_look(i);
    std::string name = "Building";
    if (i == 0) {
      look = {Color::from_bytes(120, 118, 112), Surface::pavement};
      name = "Ground";
    } else if (i < 5) {
      look = {Color::from_bytes(112, 108, 100), Surface::concrete};
      name = "BoundaryWall";
    } else if (b.size.y < 1.5f && b.size.x < 2) {
      // This test comes before the one for cars, so a narrow box 1.4 high becomes rubble, not
      // sheet metal.
      look = {Color::from_bytes(118, 110, 98), Surface::concrete};
      name = "Rubble";
    } else if (std::abs(b.size.y - 1.4f) < 0.01f) {
      // A wrecked car: rusting sheet metal in a faded paint.
      static const std::array<Color, 4> paint{Color::from_bytes(92, 60, 50), Color::from_bytes(64, 76, 88),
                                              Color::from_bytes(110, 104, 90), Color::from_bytes(58, 66, 52)};
      // A height within 0.01 of 1.4 is what marks a car; other low, wide boxes fall through to the
      // plaza's cover.
      look = {paint[i % paint.size()], Surface::metal};
      name = "Cover";
    } else if (b.size.y < 1.5f) {
      // The plaza's cover: sandbag walls and concrete barriers by turns.
      look = i % 2 == 0 ? Look{Color::from_bytes(150, 132, 96), Surface::cloth}
                        : Look{Color::from_bytes(150, 148, 140), Surface::concrete};
      name = "Cover";
    } else if (std::abs(b.centre.x) < 6 && std::abs(b.centre.z) < 13) {
      // Only boxes 1.5 or higher get this far, and only the centre is tested: one at x 5, z -12
      // counts as stage, one at x 6 stays a building.
      look = {Color::from_bytes(140, 136, 128), Surface::concrete};  // the stage and its stairs
      name = "Stage";
    }
    // The index makes the name unique and leads back to the entry in solids(), as in Cover37.
    engine::SceneObject& solid = add_solid_box(geometry, name + std::to_string(i), b.centre, b.size, b.yaw, look.color, look.surface);
    // The ground is flat: it receives shadows, it casts none.
    if (i == 0)
      if (auto* r = solid.get_component<engine::MeshRenderer>()) r->material().cast_shadows = false;
  }
  // Street markings and sidewalks are paint on the ground: no collision.
  for (float s : kStreets) {
    add_decal(geometry, "StreetX", {s, kGroundY + 0.01f, 0}, {2 * kStreetHalfWidth, 0.02f, 2 * kHalfSize},
              Color::from_bytes(72, 74, 78), Surface::asphalt);
    // Set 0.002 higher than the other strips, so the two surfaces don't flicker where streets
    // cross.
    add_decal(geometry, "StreetZ", {0, kGroundY + 0.012f, s}, {2 * kHalfSize, 0.02f, 2 * kStreetHalfWidth},
              Color::from_bytes(72, 74, 78), Surface::asphalt);
  }
  // Street lamps: a post, an arm and a head over the road; lit only at night.
  engine::SceneObject& lamps = root.create_child("Lamps");
  int lamp = 0;
  for (Vec3 p : lamp_positions()) {
    engine::SceneObject& l = lamps.create_child("Lamp" + std::to_string(lamp++));
    l.transform().set_position(p);
    // Parts are placed by level coordinates, not by offsets from the lamp. The post is 5.2 high
    // and centred at 2.6, so it stands on the ground and ends inside the head, which spans 5.08 to
    // 5.22.
    add_decal(l, "Post", {p.x, kGroundY + 2.6f, p.z}, {0.16f, 5.2f, 0.16f}, Color::from_bytes(58, 60, 64), Surface::metal);
    engine::SceneObject& head = add_decal(l, "Head", {p.x, kGroundY + 5.15f, p.z}, {0.5f, 0.14f, 0.5f},
                                          Color::from_bytes(200, 190, 170));
    if (auto* r = head.get_component<engine::MeshRenderer>()) level.lamp_heads.push_back(r);
    engine::SceneObject& bulb = l.create_child("Bulb");
    // Just below the head's underside at 5.08, so the light starts outside the head.
    bulb.transform().set_position({p.x, kGroundY + 4.9f, p.z});
    auto& light = bulb.add_component<engine::Light>();
    light.type = engine::LightType::point;
    light.color = Color::from_bytes(255, 190, 120);
    light.intensity = 2.6f;
    light.range = 19;
    level.lamps.push_back(&light);
  }

  engine::SceneObject& points = root.create_child("MissionPoints");
  for (std::size_t i = 0; i < mission_points().size(); ++i) {
    engine::SceneObject& p = points.create_child("MissionPoint" + std::to_string(i));
    p.transform().set_position(mission_points()[i]);
    // Kept in the order of mission_points(), so an index means the same point in both.
    level.mission_points.push_back(&p);
  }
  engine::SceneObject& enemies = root.create_child("AllEnemySpawnPoints");
  for (Vec3 p : enemy_spawn_points()) enemies.create_child("EnemySpawn").transform().set_position(p);
  level.enemy_spawn_points = &enemies;
  engine::SceneObject& items = root.create_child("AllWeaponSpawnPoints");
  for (Vec3 p : item_spawn_points()) items.create_child("ItemSpawn").transform().set_position(p);
  level.item_spawn_points = &items;
  // Must come last, since it uses the settings, sun, lamps and heads gathered above. The level
  // starts in daylight until a caller asks for night.
  set_time_of_day(level, false);
  return level;
}

bool is_night_mission(int mission) {
  // Every other mission: the board's few offers usually hold one of each.
  return mission % 2 == 1;
}

// Both branches set the same fields, so nothing from the previous time of day lingers after a
// switch. The settings and sun pointers must not be null.
void set_time_of_day(Level& level, bool night) {
  engine::RenderSettings& s = *level.settings;
  engine::Light& sun = *level.sun;
  if (night) {
    // A cold, dim moon; the street lamps make warm pools that the eye goes to.
    sun.transform().set_euler_angles({38, -30, 0});
    sun.color = Color::from_bytes(150, 170, 215);
    sun.intensity = 0.42f;
    s.ambient_light = Color::from_bytes(40, 47, 68);
    s.ground_light = Color::from_bytes(18, 18, 22);
    s.fog_color = Color::from_bytes(18, 22, 32);
    s.fog_start = 12;
    s.fog_end = 105;
    s.sky_top = Color::from_bytes(4, 6, 14);
    // The horizon copies the fog colour, so distant buildings fade into the sky without a visible
    // edge; the fog colour must be set first.
    s.sky_horizon = s.fog_color;
    s.sun_disc = Color::from_bytes(215, 222, 235);
    s.sun_size = 1.6f;
    s.stars = 1;
    s.shadow_strength = 0.7f;
  } else {
    // An overcast afternoon: a low warm sun, a pale hazy sky the far streets fade into.
    sun.transform().set_euler_angles({40, 125, 0});  // shadows fall across the streets
    sun.color = Color::from_bytes(255, 236, 206);
    sun.intensity = 1.05f;
    s.ambient_light = Color::from_bytes(118, 128, 150);
    s.ground_light = Color::from_bytes(78, 72, 64);
    s.fog_color = Color::from_bytes(168, 178, 188);
    s.fog_start = 30;
    s.fog_end = 190;
    s.sky_top = Color::from_bytes(70, 112, 170);
    s.sky_horizon = s.fog_color;
    s.sun_disc = Color::from_bytes(255, 248, 225);
    s.sun_size = 1.3f;
    s.stars = 0;
    s.shadow_strength = 0.8f;
  }
  // By day the lamps are disabled rather than removed, so the same Level can go back to night.
  for (engine::Light* l : level.lamps) l->set_enabled(night);
  // The heads' glow is separate from the light they seem to cast, so it is switched too; black
  // emission leaves just the plain head colour.
  for (engine::MeshRenderer* r : level.lamp_heads)
    r->material().set_color("_EmissionColor", night ? Color::from_bytes(255, 200, 130) : Color{0, 0, 0, 0});
}

}  // namespace content::mission_level
