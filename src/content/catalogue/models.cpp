#include "content/catalogue/models.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

enum class Solid { box, cylinder, sphere };

Color rgb(int r, int g, int b) { return Color::from_bytes(r, g, b); }
const Color kMetal = rgb(58, 60, 64);
const Color kSteel = rgb(120, 124, 130);
const Color kWood = rgb(139, 94, 52);
const Color kOlive = rgb(92, 104, 52);
const Color kPaintable = rgb(230, 230, 230);  // painted over by the weapon's colour
const Color kSkin = rgb(214, 170, 140);

// One solid of a model: its shape, size and place in its parent. [Units: m]
struct Piece {
  // A view, so it must outlive the row; the tables here use literals, and piece() copies it into a
  // string.
  std::string_view name;
  Solid solid;
  Vec3 size;
  // The layouts treat this as the solid's centre, so something 0.12 high that rests on y = 0 is
  // placed at y = 0.06.
  Vec3 position;
  Color color;
};

// The size goes into the mesh, not the object's scale, so a piece's children keep their own size.
// A cylinder's size is (diameter, half its height, diameter).
void give_solid(SceneObject& obj, Solid solid, Vec3 size, Color color, bool lying) {
  engine::MeshRef mesh;
  switch (solid) {
    case Solid::box: mesh = engine::meshes::box(size); break;
    case Solid::cylinder:
      // Only x and y are read: {0.08, 0.11, 0.08} gives a radius of 0.04 and a height of 0.22.
      mesh = engine::meshes::cylinder(size.x * 0.5f, size.y * 2);
      // A quarter turn about x brings the cylinder's long axis from y to z, the forward axis. It
      // is set on the object itself, so anything parented to a lying cylinder turns with it.
      if (lying) obj.transform().set_local_euler_angles({90, 0, 0});
      break;
    // The largest extent sets the radius, so the result is a true ball: {0.07, 0.09, 0.07} gives a
    // radius of 0.045.
    case Solid::sphere: mesh = engine::meshes::sphere(std::max(size.x, std::max(size.y, size.z)) * 0.5f); break;
  }
  obj.add_component<engine::MeshRenderer>(std::move(mesh), engine::Material(color));
}

// Weapons lie along their forward axis (their cylinders are barrels); items stand upright.
enum class Lay { upright, along_forward };

// The lay affects cylinders only; boxes and spheres ignore it. The default suits barrels, so
// upright cylinders have to ask for Lay::upright.
SceneObject& piece(SceneObject& parent, const Piece& p, Lay lay = Lay::along_forward) {
  SceneObject& obj = parent.create_child(std::string(p.name));
  obj.transform().set_local_position(p.position);
  give_solid(obj, p.solid, p.size, p.color, lay == Lay::along_forward);
  return obj;
}

void pieces(SceneObject& parent, const std::vector<Piece>& list, Lay lay = Lay::along_forward) {
  for (const Piece& p : list) piece(parent, p, lay);
}

// A bare transform without a mesh: it adds a level to the hierarchy, and add_grab_box() finds
// nothing on it to measure.
SceneObject& group(SceneObject& parent, std::string name, Vec3 position = {0, 0, 0}) {
  SceneObject& obj = parent.create_child(std::move(name));
  obj.transform().set_local_position(position);
  return obj;
}

// The held weapon's frame: weapon → 0 "Rig" → (0 "Hands", 1 "Mount") → 0 "Frame" → 0 "Parts".
SceneObject& held_rig(SceneObject& weapon) {
  SceneObject& rig = group(weapon, "Rig", {0.18f, -0.16f, 0.35f});
  // Hands has to be created before Mount, because the path to the parts expects Mount as child 1
  // of the rig.
  piece(rig, {"Hands", Solid::box, {0.09f, 0.07f, 0.16f}, {0, -0.04f, -0.02f}, kSkin});
  SceneObject& mount = group(rig, "Mount");
  SceneObject& frame = group(mount, "Frame");
  return group(frame, "Parts");
}

}  // namespace

void build_item_model(SceneObject& item, std::string_view title) {
  const std::string name(title);
  if (name == "Water Bottle") {
    // The bottle is 0.22 high and centred at 0.11, so it stands on y = 0. The cap is 0.04 high and
    // centred at 0.24, so it starts at 0.22, exactly where the bottle ends.
    pieces(item, {{"Bottle", Solid::cylinder, {0.08f, 0.11f, 0.08f}, {0, 0.11f, 0}, rgb(70, 160, 225)},
                  {"Cap", Solid::cylinder, {0.035f, 0.02f, 0.035f}, {0, 0.24f, 0}, rgb(236, 236, 236)}}, Lay::upright);
  } else if (name == "Energy Drink") {
    // The stripe is 0.002 wider than the can, so it stands 0.001 proud all round instead of
    // sharing the can's surface. The label on the beans below does the same.
    pieces(item, {{"Can", Solid::cylinder, {0.066f, 0.06f, 0.066f}, {0, 0.06f, 0}, rgb(30, 30, 36)},
                  {"Stripe", Solid::cylinder, {0.068f, 0.01f, 0.068f}, {0, 0.07f, 0}, rgb(120, 230, 60)}}, Lay::upright);
  } else if (name == "Canned Beans") {
    pieces(item, {{"Can", Solid::cylinder, {0.1f, 0.06f, 0.1f}, {0, 0.06f, 0}, rgb(200, 200, 205)},
                  {"Label", Solid::cylinder, {0.102f, 0.035f, 0.102f}, {0, 0.06f, 0}, rgb(214, 110, 40)}}, Lay::upright);
  } else if (name == "First Aid Kit") {
    // The case's top is at y = 0.1. The cross bars are 0.002 thick and centred at 0.101, so they
    // lie on it from 0.100 to 0.102.
    pieces(item, {{"Case", Solid::box, {0.3f, 0.1f, 0.2f}, {0, 0.05f, 0}, rgb(240, 240, 240)},
                  {"CrossUp", Solid::box, {0.04f, 0.002f, 0.12f}, {0, 0.101f, 0}, rgb(210, 30, 40)},
                  {"CrossAcross", Solid::box, {0.12f, 0.002f, 0.04f}, {0, 0.101f, 0}, rgb(210, 30, 40)}}, Lay::upright);
  } else if (name == "Bandages") {
    pieces(item, {{"Roll", Solid::cylinder, {0.08f, 0.04f, 0.08f}, {0, 0.04f, 0}, rgb(232, 220, 196)},
                  {"Roll2", Solid::cylinder, {0.08f, 0.04f, 0.08f}, {0.09f, 0.04f, 0}, rgb(232, 220, 196)}}, Lay::upright);
  } else if (name == "Grenade") {
    // The ball's radius of 0.045 equals its height above the origin, so it touches y = 0. The fuse
    // starts at 0.085, sunk 0.005 into the ball's top at 0.09. The thrown grenade in weapons.cpp
    // wears this model too.
    pieces(item, {{"Body", Solid::sphere, {0.07f, 0.09f, 0.07f}, {0, 0.045f, 0}, kOlive},
                  {"Fuse", Solid::cylinder, {0.025f, 0.015f, 0.025f}, {0, 0.1f, 0}, kMetal},
                  {"Lever", Solid::box, {0.012f, 0.06f, 0.01f}, {0.03f, 0.07f, 0}, kSteel}}, Lay::upright);
  } else {
    // Ammunition and anything else: a lidded box.
    pieces(item, {{"Box", Solid::box, {0.22f, 0.12f, 0.14f}, {0, 0.06f, 0}, kOlive},
                  {"Lid", Solid::box, {0.23f, 0.02f, 0.15f}, {0, 0.125f, 0}, Color{0.3f, 0.34f, 0.17f, 1}}}, Lay::upright);
  }
}

void build_pickup_model(SceneObject& pickup) {
  // The object's own name picks the model, so it must be set before this call.
  const std::string& name = pickup.name;
  if (name == "AR15 item pickup") {
    // Painted: 1, 3, 4, 5, 6, 7.
    pieces(pickup, {{"Barrel", Solid::cylinder, {0.02f, 0.25f, 0.02f}, {0, 0.04f, 0.55f}, kMetal},
                    {"Handguard", Solid::box, {0.05f, 0.06f, 0.3f}, {0, 0.04f, 0.25f}, kPaintable},
                    {"Magazine", Solid::box, {0.03f, 0.14f, 0.06f}, {0, -0.06f, 0.05f}, kMetal},
                    {"Receiver", Solid::box, {0.05f, 0.08f, 0.28f}, {0, 0.04f, -0.03f}, kPaintable},
                    {"Stock", Solid::box, {0.04f, 0.1f, 0.25f}, {0, 0.02f, -0.3f}, kPaintable},
                    {"Grip", Solid::box, {0.03f, 0.1f, 0.04f}, {0, -0.05f, -0.1f}, kPaintable},
                    {"ButtPlate", Solid::box, {0.045f, 0.12f, 0.02f}, {0, 0.02f, -0.43f}, kPaintable},
                    {"CarryHandle", Solid::box, {0.03f, 0.03f, 0.16f}, {0, 0.1f, -0.02f}, kPaintable}});
  } else if (name == "SCAR pickup") {
    // Body has to stay at index 1, as it is the only paintable part here.
    pieces(pickup, {{"Metal", Solid::box, {0.03f, 0.14f, 0.06f}, {0, -0.05f, 0.05f}, kMetal},
                    {"Body", Solid::box, {0.06f, 0.09f, 0.8f}, {0, 0.04f, 0}, kPaintable},
                    {"Barrel", Solid::cylinder, {0.02f, 0.1f, 0.02f}, {0, 0.05f, 0.48f}, kMetal}});
  } else if (name == "Bat") {
    // The bat's mesh and its quarter turn sit on the pickup object itself, and it has no children.
    // Setting the pickup's local rotation later replaces the turn that lays the bat down.
    give_solid(pickup, Solid::cylinder, {0.06f, 0.42f, 0.06f}, kWood, true);
  } else if (name == "Glock pickup") {
    pieces(pickup, {{"Slide", Solid::box, {0.03f, 0.03f, 0.19f}, {0, 0.03f, 0}, kPaintable},
                    {"Frame", Solid::box, {0.03f, 0.02f, 0.17f}, {0, 0.005f, -0.01f}, kPaintable},
                    {"Grip", Solid::box, {0.03f, 0.11f, 0.05f}, {0, -0.05f, -0.07f}, kPaintable},
                    {"Muzzle", Solid::cylinder, {0.012f, 0.01f, 0.012f}, {0, 0.03f, 0.1f}, kMetal}});
  } else if (name == "M82A1 pickup") {
    pieces(pickup, {{"Barrel", Solid::cylinder, {0.025f, 0.35f, 0.025f}, {0, 0.05f, 0.8f}, kMetal},
                    {"Body", Solid::box, {0.07f, 0.12f, 0.9f}, {0, 0.04f, 0}, kPaintable},
                    {"Scope", Solid::cylinder, {0.04f, 0.14f, 0.04f}, {0, 0.15f, 0.05f}, kMetal}});
  } else {
    piece(pickup, {"Crate", Solid::box, {0.4f, 0.2f, 0.2f}, {0, 0.1f, 0}, kWood});
  }
}

void build_held_model(SceneObject& weapon) {
  const std::string& name = weapon.name;
  if (name == "Bat" || name == "Knife") {
    // Bat: child 2 is painted.
    piece(weapon, {"Hands", Solid::box, {0.09f, 0.07f, 0.16f}, {0.2f, -0.2f, 0.3f}, kSkin});
    // Upright, unlike the default, because the bat and the knife are held with the grip pointing
    // up.
    piece(weapon, {"Grip", Solid::cylinder, {0.03f, 0.06f, 0.03f}, {0.2f, -0.14f, 0.32f}, rgb(40, 40, 40)}, Lay::upright);
    // Barrel or blade, this is the third child, index 2. The bat's barrel runs from y = -0.15 to
    // 0.45 and overlaps the grip, which ends at -0.08, so no gap shows.
    if (name == "Bat") piece(weapon, {"Barrel", Solid::cylinder, {0.06f, 0.3f, 0.06f}, {0.2f, 0.15f, 0.36f}, kWood}, Lay::upright);
    else piece(weapon, {"Blade", Solid::box, {0.005f, 0.03f, 0.18f}, {0.2f, -0.13f, 0.45f}, kSteel});
    return;
  }
  if (name == "Grenade") {
    piece(weapon, {"Hands", Solid::box, {0.09f, 0.07f, 0.16f}, {0.2f, -0.2f, 0.3f}, kSkin});
    piece(weapon, {"Body", Solid::sphere, {0.07f, 0.09f, 0.07f}, {0.2f, -0.13f, 0.35f}, kOlive});
    return;
  }
  // Every other name gets the full rig, unknown ones included, so the path to the part group
  // exists for them as well.
  SceneObject& parts = held_rig(weapon);
  if (name == "AR15") {
    // Painted: part 1, and child 0 of part 7.
    pieces(parts, {{"Barrel", Solid::cylinder, {0.02f, 0.2f, 0.02f}, {0, 0.02f, 0.5f}, kMetal},
                   {"Handguard", Solid::box, {0.05f, 0.06f, 0.28f}, {0, 0.02f, 0.22f}, kPaintable},
                   {"Receiver", Solid::box, {0.05f, 0.08f, 0.26f}, {0, 0.02f, -0.04f}, kMetal},
                   {"Magazine", Solid::box, {0.03f, 0.13f, 0.06f}, {0, -0.08f, 0.03f}, kMetal},
                   {"Grip", Solid::box, {0.03f, 0.1f, 0.04f}, {0, -0.06f, -0.12f}, kMetal},
                   {"Sights", Solid::box, {0.01f, 0.03f, 0.02f}, {0, 0.08f, 0.3f}, kMetal},
                   {"Muzzle", Solid::cylinder, {0.025f, 0.03f, 0.025f}, {0, 0.02f, 0.72f}, kMetal},
                   {"Stock", Solid::box, {0.03f, 0.05f, 0.2f}, {0, 0, -0.28f}, kMetal}});
    // Part 7 is the stock just built. The shell is wider and taller than it but shorter: the stock
    // spans z = -0.1 to 0.1 in its own frame and the shell -0.1 to 0.06, which leaves the front
    // 0.04 bare.
    if (SceneObject* stock = parts.child(7))
      piece(*stock, {"StockShell", Solid::box, {0.04f, 0.07f, 0.16f}, {0, 0, -0.02f}, kPaintable});
  } else if (name == "SCAR") {
    // Painted: part 1.
    pieces(parts, {{"Barrel", Solid::cylinder, {0.02f, 0.1f, 0.02f}, {0, 0.02f, 0.45f}, kMetal},
                   {"Body", Solid::box, {0.06f, 0.09f, 0.7f}, {0, 0.02f, 0}, kPaintable},
                   {"Magazine", Solid::box, {0.03f, 0.12f, 0.06f}, {0, -0.08f, 0.05f}, kMetal},
                   {"Grip", Solid::box, {0.03f, 0.1f, 0.04f}, {0, -0.06f, -0.12f}, kMetal}});
  } else if (name == "M82A1") {
    // Painted: parts 0 to 4.
    pieces(parts, {{"Receiver", Solid::box, {0.07f, 0.12f, 0.5f}, {0, 0.02f, 0}, kPaintable},
                   {"Handguard", Solid::box, {0.06f, 0.08f, 0.3f}, {0, 0.02f, 0.4f}, kPaintable},
                   {"Stock", Solid::box, {0.05f, 0.1f, 0.3f}, {0, 0, -0.4f}, kPaintable},
                   {"Bipod", Solid::box, {0.08f, 0.02f, 0.04f}, {0, -0.05f, 0.5f}, kPaintable},
                   {"ScopeBody", Solid::cylinder, {0.04f, 0.13f, 0.04f}, {0, 0.12f, 0.02f}, kPaintable},
                   {"Barrel", Solid::cylinder, {0.025f, 0.25f, 0.025f}, {0, 0.02f, 0.8f}, kMetal},
                   {"Lens", Solid::cylinder, {0.035f, 0.005f, 0.035f}, {0, 0.12f, -0.11f}, rgb(40, 90, 160)}});
  } else if (name == "Glock") {
    // Painted: parts 0, 1 and 2.
    pieces(parts, {{"Slide", Solid::box, {0.03f, 0.03f, 0.19f}, {0, 0.03f, 0}, kPaintable},
                   {"Frame", Solid::box, {0.03f, 0.02f, 0.17f}, {0, 0.005f, -0.01f}, kPaintable},
                   {"Grip", Solid::box, {0.03f, 0.11f, 0.05f}, {0, -0.05f, -0.07f}, kPaintable},
                   {"Muzzle", Solid::cylinder, {0.012f, 0.01f, 0.012f}, {0, 0.03f, 0.1f}, kMetal}});
  } else {
    piece(parts, {"Body", Solid::box, {0.05f, 0.08f, 0.4f}, {0, 0, 0}, kMetal});
  }
}

// Carries the corners of each mesh's bounds into the object's frame and keeps the smallest and
// largest coordinates, so the box fits the model wherever the object stands in the world.
void add_grab_box(SceneObject& obj) {
  // The bounds of every solid of the model, in the object's own frame.
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};
  // Tells whether a corner has been taken yet. The first one replaces the zeros in lo and hi;
  // otherwise the box would always stretch to the origin, even for a model lying wholly to one
  // side of it.
  bool any = false;
  const engine::Mat4 to_local = obj.transform().world_to_local();
  for (engine::MeshRenderer* r : obj.get_components_in_children<engine::MeshRenderer>(true)) {
    if (!r->mesh) continue;
    // From the renderer's frame to the world and back into obj's frame. The bat's own turn cancels
    // out here, so its box is long in y, as its mesh is.
    const engine::Mat4 m = to_local * r->object().transform().local_to_world();
    const Vec3 a = r->mesh->bounds_min(), b = r->mesh->bounds_max();
    // All eight corners are needed, because after a rotation the lowest and highest points need
    // not come from the mesh's own minimum and maximum. Each bit picks one axis: corner 5 (binary
    // 101) takes b.x, a.y and b.z.
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z);
      const Vec3 q = Vec3(m * engine::Vec4(p, 1));
      lo = any ? glm::min(lo, q) : q;
      hi = any ? glm::max(hi, q) : q;
      any = true;
    }
  }
  // Added even when no mesh was found; the collider then keeps its default centre and size.
  auto& box = obj.add_component<engine::BoxCollider>();
  if (!any) return;
  // For the crate, lo is (-0.2, 0, -0.1) and hi is (0.2, 0.2, 0.1), giving the centre (0, 0.1, 0)
  // and the size (0.4, 0.2, 0.2).
  box.center = (lo + hi) * 0.5f;
  box.size = hi - lo;
}

}  // namespace content
