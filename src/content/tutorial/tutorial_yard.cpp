#include "content/tutorial/tutorial_yard.h"

#include <cmath>
#include <string>

#include "content/catalogue/models.h"
#include "content/mission/mission_solid.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/shapes.h"
#include "game/loadout/weapon_colors.h"
#include "game/loadout/weapon_paint.h"
#include "game/tutorial/tutorial_target.h"

namespace content::tutorial_yard {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using mission_level::add_decal;
using mission_level::add_solid_box;

constexpr float kHalf = 24;     // [Units: m] the yard is 48 m square inside its fence
constexpr float kFenceH = 2.6f;  // [Units: m]

const Color kEarth = Color::from_bytes(112, 98, 78);
const Color kFence = Color::from_bytes(86, 90, 82);
const Color kCrate = Color::from_bytes(122, 94, 58);
const Color kSandbag = Color::from_bytes(150, 136, 104);
const Color kPaint = Color::from_bytes(222, 214, 190);
const Color kMarkerGlow = Color::from_bytes(70, 220, 160);
const Color kRifleGlow = Color::from_bytes(255, 196, 80);

engine::Material glow(Color c, float alpha) {
  engine::Material m(Color{c.r, c.g, c.b, alpha}, engine::Shading::unlit);
  m.blend = engine::BlendMode::additive;
  return m;
}

// A flat disc lying on the ground (a squashed unit cylinder: radius 0.5, height 2).
SceneObject& disc(SceneObject& parent, std::string name, Vec3 centre, float radius, const engine::Material& m) {
  return engine::add_shape_child(parent, std::move(name), engine::PrimitiveShape::cylinder, m, centre,
                                 {2 * radius, 0.01f, 2 * radius});
}

void build_ground_and_fence(SceneObject& geometry) {
  SceneObject& ground =
      add_solid_box(geometry, "Ground", {0, -0.5f, 0}, {2 * kHalf + 4, 1, 2 * kHalf + 4}, 0, kEarth, engine::Surface::concrete);
  if (auto* r = ground.get_component<engine::MeshRenderer>()) r->material().cast_shadows = false;  // flat: it only receives
  const float y = kFenceH / 2;
  add_solid_box(geometry, "FenceNorth", {0, y, kHalf}, {2 * kHalf + 1, kFenceH, 0.5f}, 0, kFence, engine::Surface::wood);
  add_solid_box(geometry, "FenceSouth", {0, y, -kHalf}, {2 * kHalf + 1, kFenceH, 0.5f}, 0, kFence, engine::Surface::wood);
  add_solid_box(geometry, "FenceEast", {kHalf, y, 0}, {0.5f, kFenceH, 2 * kHalf + 1}, 0, kFence, engine::Surface::wood);
  add_solid_box(geometry, "FenceWest", {-kHalf, y, 0}, {0.5f, kFenceH, 2 * kHalf + 1}, 0, kFence, engine::Surface::wood);
  // Posts every 6 m along the fence read as a fence, not a wall.
  for (float s = -kHalf; s <= kHalf + 0.1f; s += 6)
    for (Vec3 p : {Vec3{s, 0, kHalf}, Vec3{s, 0, -kHalf}, Vec3{kHalf, 0, s}, Vec3{-kHalf, 0, s}})
      add_decal(geometry, "FencePost", {p.x, kFenceH / 2 + 0.15f, p.z}, {0.25f, kFenceH + 0.3f, 0.25f},
                Color::from_bytes(60, 62, 58));
}

// Painted lines: the start pad, a path to the marker, the firing lane toward the target.
void build_markings(SceneObject& geometry) {
  add_decal(geometry, "StartPad", {kStart.x, 0.01f, kStart.z}, {3, 0.02f, 3}, Color::from_bytes(70, 74, 80));
  for (float z = kStart.z + 2.5f; z < kMarker.z - 1.5f; z += 1.6f)
    add_decal(geometry, "PathDash", {0, 0.012f, z}, {0.25f, 0.02f, 0.8f}, kPaint);
  for (float side : {-1.5f, 1.5f})
    add_decal(geometry, "LaneLine", {(kMarker.x + kTarget.x) / 2, 0.012f, kTarget.z + side}, {kTarget.x - kMarker.x, 0.02f, 0.15f},
              kPaint);
  add_decal(geometry, "FiringLine", {kMarker.x + 1.5f, 0.012f, kTarget.z}, {0.15f, 0.02f, 3.2f}, kPaint);
}

// Crates, sandbags and barrels along the fence and round the lane: cover to crouch behind and
// something to lean round.
void build_props(SceneObject& geometry) {
  struct Prop {
    Vec3 centre;
    Vec3 size;
    float yaw;
    Color color;
  };
  const Prop props[] = {
      {{-18, 0.6f, -18}, {1.2f, 1.2f, 1.2f}, 10, kCrate},   {{-16.6f, 0.6f, -18.3f}, {1.2f, 1.2f, 1.2f}, -6, kCrate},
      {{-17.4f, 1.8f, -18.1f}, {1.2f, 1.2f, 1.2f}, 20, kCrate}, {{18, 0.6f, 16}, {1.2f, 1.2f, 1.2f}, 0, kCrate},
      {{16.7f, 0.6f, 17}, {1.2f, 1.2f, 1.2f}, 35, kCrate},   {{-19, 0.5f, 12}, {2.4f, 1.0f, 1.0f}, 0, kCrate},
      {{6, 0.45f, 6}, {3.4f, 0.9f, 0.8f}, 0, kSandbag},      {{-4, 0.45f, 10}, {3.4f, 0.9f, 0.8f}, 15, kSandbag},
      {{14, 0.45f, 4}, {0.8f, 0.9f, 3.4f}, 0, kSandbag},     {{-12, 0.45f, -10}, {3.4f, 0.9f, 0.8f}, -20, kSandbag},
      {{20, 0.45f, -16}, {3.4f, 0.9f, 0.8f}, 90, kSandbag},  {{2, 1.1f, 18}, {6, 2.2f, 0.6f}, 0, kFence},
      {{8, 1.1f, 18}, {0.6f, 2.2f, 4}, 0, kFence},
  };
  int k = 0;
  for (const Prop& p : props)
    add_solid_box(geometry, "Prop" + std::to_string(k++), p.centre, p.size, p.yaw, p.color,
                  p.color == kCrate ? engine::Surface::wood : p.color == kSandbag ? engine::Surface::cloth : engine::Surface::wood);
  // Barrels: upright cylinders with a box collider close enough to their shape.
  const Vec3 barrels[] = {{-20, 0, -4}, {-20.8f, 0, -3.2f}, {19.5f, 0, -2}, {20.3f, 0, -1.2f}, {-6, 0, 17}};
  for (Vec3 b : barrels) {
    SceneObject& barrel = engine::add_shape_child(geometry, "Barrel", engine::PrimitiveShape::cylinder,
                                                  engine::Material(Color::from_bytes(58, 92, 70)), {b.x, 0.55f, b.z},
                                                  {0.7f, 0.55f, 0.7f});
    auto& box = barrel.add_component<engine::BoxCollider>();
    box.size = {1, 2, 1};
  }
}

// The walk-to marker: a glowing ring on the ground under a pale beam, with a trigger the
// player's body walks into.
SceneObject& build_marker(SceneObject& root) {
  SceneObject& marker = root.create_child("TargetPointTutorial1");
  marker.transform().set_position(kMarker);
  disc(marker, "Ring", {0, 0.02f, 0}, 1.3f, glow(kMarkerGlow, 0.9f));
  disc(marker, "Centre", {0, 0.03f, 0}, 0.9f, engine::Material(Color::from_bytes(30, 36, 34), engine::Shading::unlit));
  engine::add_shape_child(marker, "Beam", engine::PrimitiveShape::cylinder, glow(kMarkerGlow, 0.22f), {0, 2, 0},
                          {1.6f, 2, 1.6f});
  SceneObject& trigger = marker.create_child("Trigger");
  trigger.tag = "tutorial1";
  auto& box = trigger.add_component<engine::BoxCollider>();
  box.is_trigger = true;
  box.center = {0, 1, 0};
  box.size = {2.4f, 2, 2.4f};
  marker.set_active(false);
  return marker;
}

// The practice target: a board of rings on a post, facing back down the lane. Post and board
// stand on a hinge at the foot of the post, on which the target falls back when the exercise
// is done (game::TutorialTarget).
SceneObject& build_target(SceneObject& root) {
  SceneObject& target = root.create_child("TargetPointTutorial2");
  target.transform().set_position(kTarget);
  target.transform().set_euler_angles({0, -90, 0});  // its face toward -x, where the player stands
  SceneObject& hinge = target.create_child("Hinge");
  add_decal(hinge, "Post", {kTarget.x, 0.7f, kTarget.z}, {0.15f, 1.4f, 0.15f}, Color::from_bytes(70, 56, 40),
            engine::Surface::wood);
  SceneObject& board = engine::add_shape_child(hinge, "Board", engine::PrimitiveShape::box,
                                               engine::Material(Color::from_bytes(236, 232, 220)), {0, 1.7f, 0},
                                               {1.3f, 1.3f, 0.08f});
  board.tag = "tutorial2";
  board.add_component<engine::BoxCollider>();
  // Rings on the face toward the lane (the object's +z after the turn above): red, white, red,
  // then the black bull.
  const Color rings[] = {Color::from_bytes(200, 50, 40), Color::from_bytes(240, 236, 226), Color::from_bytes(200, 50, 40),
                         Color::from_bytes(24, 24, 24)};
  float r = 0.55f;
  float depth = 0.045f;
  int k = 0;
  for (Color c : rings) {
    engine::add_shape_child(hinge, "Ring" + std::to_string(k++), engine::PrimitiveShape::cylinder,
                            engine::Material(c, engine::Shading::unlit), {0, 1.7f, depth}, {2 * r, 0.005f, 2 * r},
                            {90, 0, 0});
    r -= 0.13f;
    depth += 0.003f;
  }
  target.add_component<game::TutorialTarget>().hinge = &hinge;
  target.set_active(false);
  return target;
}

// The rifle on its table: the table stays, the rifle and its glow are the pack that goes.
SceneObject& build_rifle_pack(SceneObject& root, SceneObject& geometry, SceneObject** rifle_out) {
  add_solid_box(geometry, "RifleTable", {kRifleTable.x, 0.45f, kRifleTable.z}, {1.8f, 0.9f, 0.9f}, 0,
                Color::from_bytes(90, 70, 48));
  SceneObject& pack = root.create_child("AR15sPack");
  pack.transform().set_position(kRifleTable);
  disc(pack, "Glow", {0, 0.02f, 0}, 1.5f, glow(kRifleGlow, 0.7f));
  engine::add_shape_child(pack, "Beam", engine::PrimitiveShape::cylinder, glow(kRifleGlow, 0.15f), {0, 2, 0},
                          {1.2f, 2, 1.2f});
  // Named for the model it wears; renamed once the model is in place.
  SceneObject& rifle = pack.create_child("AR15 item pickup");
  rifle.transform().set_local_position({0, 0.97f, 0});
  rifle.transform().set_local_euler_angles({0, 90, 90});  // on its side, along the table
  build_pickup_model(rifle);
  game::paint_parts(game::pickup_paint_parts(rifle), kRifleColor);
  rifle.name = "TutorialRifle";
  rifle.tag = "ar15tutorial";
  // A box a little larger than the rifle, so a glance at the table finds it.
  auto& box = rifle.add_component<engine::BoxCollider>();
  box.size = {0.5f, 0.35f, 1.2f};
  pack.set_active(false);
  *rifle_out = &rifle;
  return pack;
}

}  // namespace

const engine::Color kRifleColor = game::to_color(game::kDarkGrey);

Yard build(engine::Scene& scene) {
  Yard yard;
  SceneObject& root = scene.create_object("TrainingYard");
  auto& settings = root.add_component<engine::RenderSettings>();
  settings.ambient_light = Color::from_bytes(128, 132, 140);
  settings.fog = true;
  settings.fog_color = Color::from_bytes(176, 190, 204);
  settings.fog_start = 40;
  settings.fog_end = 160;
  settings.ground_light = Color::from_bytes(92, 86, 76);
  settings.sky = true;
  settings.sky_horizon = settings.fog_color;

  SceneObject& sun = root.create_child("Sun");
  sun.transform().set_euler_angles({48, 30, 0});
  auto& light = sun.add_component<engine::Light>();
  light.color = Color::from_bytes(255, 242, 220);
  light.intensity = 1.1f;

  SceneObject& geometry = root.create_child("Geometry");
  build_ground_and_fence(geometry);
  build_markings(geometry);
  build_props(geometry);
  yard.marker = &build_marker(root);
  yard.target = &build_target(root);
  yard.rifle_pack = &build_rifle_pack(root, geometry, &yard.rifle);
  return yard;
}

}  // namespace content::tutorial_yard
