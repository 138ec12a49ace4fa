#include "content/hub/hub_world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "content/hub/hub_art.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/shapes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/hub/mission_board.h"
#include "game/hub/which_mission.h"
#include "game/presentation/camera_handler.h"

namespace content::hub {

const int kMapMissions[kMapMissionCount] = {11, 0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Material;
using engine::PrimitiveShape;
using engine::Vec3;

Color rgb(int r, int g, int b) { return Color::from_bytes(r, g, b); }

// A fixed hash for the map's scattering, so the map is the same at every visit and building it
// takes nothing from the game's random source.
float hash01(int a, int b) {
  std::uint32_t h = static_cast<std::uint32_t>(a) * 374761393u + static_cast<std::uint32_t>(b) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffff) / 16777215.0f;
}

// The island: map-centred hills that fall to the sea beyond the mission area.
constexpr float kCentreX = 1010, kCentreZ = 1530;
constexpr float kIslandRadiusX = 170, kIslandRadiusZ = 120;

float land_height(float x, float z) {
  const float dx = (x - kCentreX) / kIslandRadiusX, dz = (z - kCentreZ) / kIslandRadiusZ;
  const float d = std::sqrt(dx * dx + dz * dz);
  const float coast = 1 - d * d;  // 1 in the middle, 0 at the shore
  const float hills = 2.2f * std::sin(x * 0.045f) * std::cos(z * 0.05f) + 1.4f * std::sin((x + z) * 0.021f + 1.3f) + 3.0f;
  return coast * 9 + hills * std::max(coast, 0.0f) - 1.5f;
}

engine::MeshRef terrain_mesh() {
  constexpr int n = 96;
  constexpr float size_x = 420, size_z = 320;
  const float x0 = kCentreX - size_x / 2, z0 = kCentreZ - size_z / 2;
  std::vector<engine::Vertex> v;
  v.reserve((n + 1) * (n + 1));
  auto h = [&](float x, float z) { return land_height(x, z); };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float x = x0 + size_x * i / n, z = z0 + size_z * j / n;
      const float e = 1.0f;
      const Vec3 normal = glm::normalize(Vec3{h(x - e, z) - h(x + e, z), 2 * e, h(x, z - e) - h(x, z + e)});
      // Positions relative to the map's centre: the terrain object sits there.
      v.push_back({{x - kCentreX, h(x, z), z - kCentreZ}, normal, {static_cast<float>(i) / n, static_cast<float>(j) / n}});
    }
  std::vector<std::uint32_t> idx;
  idx.reserve(n * n * 6);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(j * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
      // Wound so that faces look up (+y).
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  return std::make_shared<engine::Mesh>("Island", std::move(v), std::move(idx));
}

SceneObject& solid(SceneObject& parent, std::string name, PrimitiveShape shape, Color color, Vec3 pos, Vec3 scale,
                  Vec3 euler = {0, 0, 0}) {
  return engine::add_shape_child(parent, std::move(name), shape, Material(color), pos, scale, euler);
}

// The mission's own surfaces on the map's solids, so the hub shows the same town from the air.
// A tile of 0 keeps the surface's own size.
Material surfaced(Color color, engine::Surface surface, float tile = 0) {
  Material m(color);
  m.surface = surface;
  m.tile_size = tile;
  return m;
}

SceneObject& surfaced_solid(SceneObject& parent, std::string name, PrimitiveShape shape, const Material& m, Vec3 pos,
                            Vec3 scale, Vec3 euler = {0, 0, 0}) {
  return engine::add_shape_child(parent, std::move(name), shape, m, pos, scale, euler);
}

void build_camera(engine::Scene& scene, WorldMap& map) {
  SceneObject& cam_obj = scene.create_object("View Camera");
  cam_obj.tag = "ViewCamera";
  cam_obj.transform().set_position({1001, 2890, 1483});
  cam_obj.transform().set_local_euler_angles({kMapCameraPitch, 0, 0});
  auto& cam = cam_obj.add_component<engine::Camera>();
  cam.orthographic = true;
  cam.orthographic_size = kMapStartSize;
  cam.near_clip = 1;
  cam.far_clip = 900;
  cam.background = rgb(28, 58, 78);
  auto& handler = cam_obj.add_component<game::CameraHandler>();
  handler.zoomOutMin = kMapZoomMin;
  handler.zoomOutMax = kMapZoomMax;
  map.camera = &cam;

  SceneObject& sun = scene.create_object("Sun");
  sun.transform().set_local_euler_angles({50, -35, 0});
  auto& light = sun.add_component<engine::Light>();
  light.intensity = 1.1f;
  light.color = rgb(255, 236, 214);
  auto& settings = scene.create_object("RenderSettings").add_component<engine::RenderSettings>();
  settings.ambient_light = rgb(84, 92, 112);
}

void build_land(engine::Scene& scene) {
  SceneObject& sea = scene.create_object("Sea");
  sea.transform().set_position({kCentreX, kMapGroundY - 0.2f, kCentreZ});
  engine::add_shape(sea, PrimitiveShape::plane, Material(rgb(36, 78, 104)));
  sea.transform().set_local_scale({200, 1, 200});

  SceneObject& land = scene.create_object("Island");
  land.transform().set_position({kCentreX, kMapGroundY, kCentreZ});
  // Grass seen from above: the soft mottling of the plaster surface, laid large and tinted green,
  // calm enough that the points and their labels read on it.
  Material grass = surfaced(rgb(96, 112, 70), engine::Surface::plaster, 24);
  grass.cast_shadows = false;  // the ground only receives
  land.add_component<engine::MeshRenderer>(terrain_mesh(), grass);

  // Woods: clumps of dark cones on the higher ground, away from the settlements.
  SceneObject& woods = scene.create_object("Woods");
  for (int i = 0; i < 220; ++i) {
    const float x = kCentreX + (hash01(i, 1) - 0.5f) * 300, z = kCentreZ + (hash01(i, 2) - 0.5f) * 220;
    const float y = land_height(x, z);
    if (y < 1.5f) continue;
    const float s = 1.6f + hash01(i, 3) * 1.8f;
    const float ground = kMapGroundY + y;
    surfaced_solid(woods, "Trunk", PrimitiveShape::cylinder, surfaced(rgb(70, 54, 40), engine::Surface::wood),
                   {x, ground + s * 0.5f, z}, {s * 0.25f, s * 0.5f, s * 0.25f});
    surfaced_solid(woods, "Crown", PrimitiveShape::sphere,
                   surfaced(hash01(i, 4) > 0.5f ? rgb(44, 78, 46) : rgb(58, 88, 48), engine::Surface::foliage, 2.5f),
                   {x, ground + s * 1.5f, z}, {s * 1.4f, s * 1.6f, s * 1.4f});
  }
  // Two lakes: flat discs a little above the land they lie in.
  for (int i = 0; i < 2; ++i) {
    const float x = i ? 985 : 1052, z = i ? 1565 : 1525;
    SceneObject& lake = scene.create_object("Lake");
    lake.transform().set_position({x, kMapGroundY + land_height(x, z) + 0.2f, z});
    lake.transform().set_local_scale({i ? 26.0f : 20.0f, 0.05f, i ? 16.0f : 13.0f});
    engine::add_shape(lake, PrimitiveShape::cylinder, Material(rgb(52, 104, 132)));
  }
}

// The mission's brick, plaster and concrete fronts in its worn town colours; red tiled roofs
// (brick courses read as tiles from above) and now and then one of rusting sheet metal.
Material wall_look(float pick) {
  if (pick < 0.4f) return surfaced(rgb(150, 86, 70), engine::Surface::brick);
  if (pick < 0.75f) return surfaced(rgb(170, 160, 142), engine::Surface::plaster);
  return surfaced(rgb(118, 118, 116), engine::Surface::concrete);
}
Material roof_look(float pick) {
  if (pick < 0.8f) return surfaced(rgb(128, 56, 42), engine::Surface::brick, 1.4f);
  return surfaced(rgb(96, 92, 88), engine::Surface::metal, 2);
}

// A settlement around a mission point: a few houses and a ruin.
void build_settlement(SceneObject& parent, Vec3 centre, int seed) {
  const int houses = 4 + static_cast<int>(hash01(seed, 9) * 4);
  for (int k = 0; k < houses; ++k) {
    const float a = hash01(seed, 20 + k) * 6.2831f, r = 5 + hash01(seed, 40 + k) * 7;
    const float x = centre.x + std::cos(a) * r, z = centre.z + std::sin(a) * r;
    const float w = 2 + hash01(seed, 60 + k) * 2.5f, d = 2 + hash01(seed, 80 + k) * 2.5f, hgt = 1.5f + hash01(seed, 100 + k) * 3;
    const float ground = kMapGroundY + land_height(x, z);
    surfaced_solid(parent, "House", PrimitiveShape::box, wall_look(hash01(seed, 120 + k)), {x, ground + hgt / 2, z},
                   {w, hgt, d}, {0, a * 57.3f, 0});
    surfaced_solid(parent, "Roof", PrimitiveShape::box, roof_look(hash01(seed, 140 + k)), {x, ground + hgt + 0.3f, z},
                   {w + 0.4f, 0.6f, d + 0.4f}, {0, a * 57.3f, 0});
  }
}

// One road through every settlement, from the westmost on to the nearest not yet reached.
void build_roads(engine::Scene& scene, std::vector<Vec3> stops) {
  SceneObject& roads = scene.create_object("Roads");
  std::sort(stops.begin(), stops.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
  for (std::size_t i = 1; i < stops.size(); ++i) {
    std::size_t nearest = i;
    for (std::size_t j = i; j < stops.size(); ++j)
      if (glm::distance(stops[j], stops[i - 1]) < glm::distance(stops[nearest], stops[i - 1])) nearest = j;
    std::swap(stops[i], stops[nearest]);
  }
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const Vec3 a = stops[i], b = stops[i + 1];
    const Vec3 mid = (a + b) * 0.5f;
    const Vec3 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    surfaced_solid(roads, "Road", PrimitiveShape::box, surfaced(rgb(78, 78, 80), engine::Surface::asphalt),
                   {mid.x, kMapGroundY + land_height(mid.x, mid.z) + 0.3f, mid.z}, {1.6f, 0.4f, len}, {0, yaw, 0});
  }
}

// [Units: marker sizes] how far toward the camera a point's title plate is drawn.
constexpr float kLabelLift = 4;

// The point's title plate: a world-space canvas facing the camera, above the marker. The title
// is the third child of the plate, as the hub expects.
void build_point_label(SceneObject& point, engine::Quat facing) {
  SceneObject& label = point.create_child("Label");
  auto& canvas = label.add_component<engine::ui::Canvas>();
  canvas.render_mode = engine::ui::RenderMode::world_space;
  auto& rt = label.add_component<engine::ui::RectTransform>();
  rt.set_size({380, 118});  // room for the longest title, "Mission 73OQ"
  // Up the camera's own up axis, so the plate floats above the marker on screen, and well toward
  // the camera, so that houses and trees beside the marker never cut into it (the camera looks
  // straight along that shift and draws without perspective: the plate's place on screen stays).
  label.transform().set_local_position(facing * Vec3{0, 1.35f, -kLabelLift});
  label.transform().set_rotation(facing);
  label.transform().set_local_scale({0.01f, 0.01f, 0.01f});

  SceneObject& plate = label.create_child("Plate");
  auto& plate_rt = plate.add_component<engine::ui::RectTransform>();
  plate_rt.anchor_min = {0, 0};
  plate_rt.anchor_max = {1, 1};
  plate_rt.size_delta = {0, 0};
  auto& bg = plate.add_component<engine::ui::Image>();
  bg.color = Color::from_bytes(16, 18, 22, 220);
  bg.raycast_target = false;

  SceneObject& rule = plate.create_child("Rule");
  auto& rule_rt = rule.add_component<engine::ui::RectTransform>();
  rule_rt.anchor_min = {0, 1};
  rule_rt.anchor_max = {1, 1};
  rule_rt.pivot = {0.5f, 1};
  rule_rt.size_delta = {0, 6};
  auto& rule_img = rule.add_component<engine::ui::Image>();
  rule_img.color = Color::from_bytes(214, 74, 46);
  rule_img.raycast_target = false;

  SceneObject& pin = plate.create_child("Pin");
  auto& pin_rt = pin.add_component<engine::ui::RectTransform>();
  pin_rt.anchor_min = pin_rt.anchor_max = {0.5f, 0};
  pin_rt.pivot = {0.5f, 1};
  pin_rt.size_delta = {14, 14};
  auto& pin_img = pin.add_component<engine::ui::Image>();
  pin_img.color = Color::from_bytes(16, 18, 22, 220);
  pin_img.raycast_target = false;

  SceneObject& title = plate.create_child("Title");
  auto& title_rt = title.add_component<engine::ui::RectTransform>();
  title_rt.anchor_min = {0, 0};
  title_rt.anchor_max = {1, 1};
  title_rt.size_delta = {-20, -16};
  title_rt.anchored_position = {0, -3};
  auto& text = title.add_component<engine::ui::Text>();
  text.text = "Mission";
  text.font_size = 36;
  text.font_style = engine::ui::FontStyle::bold;
  text.alignment = engine::ui::TextAnchor::middle_center;
  text.color = Color::from_bytes(234, 236, 240);
  text.raycast_target = false;
}

SceneObject& build_point(engine::Scene& scene, int mission, Vec3 at, engine::Quat facing) {
  SceneObject& point = scene.create_object(game::kMissionPointName);
  point.transform().set_position(at);
  point.transform().set_local_scale({kMissionPointScale, kMissionPointScale, kMissionPointScale});
  // Touches select the point by this sphere around its beacon and base.
  point.add_component<engine::SphereCollider>().radius = kMissionPointPickRadius;
  auto& w = point.add_component<game::whichMission>();
  w.which_mission = mission;
  const game::MapTarget& t = game::kMissionCameraTargets[static_cast<std::size_t>(mission)];
  w.camx = t.x;
  w.camy = t.y;
  w.camz = t.z;
  w.icon_img = mission_picture(mission);
  build_point_label(point, facing);  // child 0: the title plate
  const Color accent = Color::from_bytes(214, 74, 46);
  solid(point, "Base", PrimitiveShape::cylinder, rgb(30, 30, 34), {0, -0.45f, 0}, {1.1f, 0.06f, 1.1f});
  solid(point, "Pole", PrimitiveShape::cylinder, rgb(220, 220, 224), {0, -0.1f, 0}, {0.08f, 0.3f, 0.08f});
  solid(point, "Beacon", PrimitiveShape::sphere, accent, {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f});
  point.set_active(false);  // the board shows its own points
  return point;
}

}  // namespace

WorldMap build_world_map(engine::Scene& scene) {
  WorldMap map;
  build_camera(scene, map);
  build_land(scene);

  const engine::Quat facing = map.camera->transform().rotation();
  const Vec3 forward = map.camera->transform().forward();
  std::vector<Vec3> stops;
  SceneObject& towns = scene.create_object("Settlements");
  for (int i = 0; i < kMapMissionCount; ++i) {
    const int m = kMapMissions[i];
    const game::MapTarget& t = game::kMissionCameraTargets[static_cast<std::size_t>(m)];
    // The point sits where the camera, placed at the mission's target, looks at the ground.
    const Vec3 cam{static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z)};
    Vec3 ground = cam + forward * ((cam.y - kMapGroundY) / -forward.y);
    ground.y = kMapGroundY + land_height(ground.x, ground.z);
    const Vec3 at = ground + Vec3{0, 0.5f * kMissionPointScale, 0};
    map.mission_points.push_back(&build_point(scene, m, at, facing));
    if (i > 0) {  // position 0 repeats a mission whose settlement is already built
      build_settlement(towns, ground, m);
      stops.push_back(ground);
    }
  }
  build_roads(scene, stops);
  return map;
}

}  // namespace content::hub
