/*
 * Gives the built level its footstep surfaces in one pass over the children of "Geometry", judging
 * each by name prefix, size or position. Streets get no component of their own; their rectangles
 * are collected and handed to the ground slab after the loop, so the order of the children does
 * not matter. Solids that match no case are left without a surface.
 */
#include "content/mission/mission_footing.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "content/mission/mission_level.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "kit/ground_surface.h"

namespace content::mission_level {

namespace {

using kit::GroundKind;

bool near(float a, float b) { return std::abs(a - b) < 0.01f; }

// The wrecks are the boxes of a car's size, either way round.
bool car_sized(engine::Vec3 s) { return near(s.y, 1.4f) && ((near(s.x, 1.9f) && near(s.z, 4.3f)) || (near(s.x, 4.3f) && near(s.z, 1.9f))); }

}  // namespace

// Does nothing when the level has no root or no "Geometry" child, so the geometry has to be built
// first.
void add_footing(const Level& level) {
  engine::SceneObject* geometry = level.root ? level.root->find_child("Geometry") : nullptr;
  if (!geometry) return;
  kit::GroundSurface* ground = nullptr;
  std::vector<kit::GroundSurface::Zone> streets;
  for (std::size_t i = 0; i < geometry->child_count(); ++i) {
    engine::SceneObject* obj = geometry->child(i);
    const std::string_view name = obj->name;
    const engine::Vec3 at = obj->transform().position();
    const engine::Vec3 size = obj->transform().local_scale();
    if (name.starts_with("Street")) {
      // Paint only: the streets are zones of the ground slab under them.
      streets.push_back({{at.x - size.x / 2, at.z - size.z / 2}, {at.x + size.x / 2, at.z + size.z / 2}, GroundKind::asphalt});
      continue;
    }
    if (name.starts_with("Ground")) {
      ground = &obj->add_component<kit::GroundSurface>();
      ground->kind = GroundKind::pavement;
    } else if (car_sized(size)) {
      obj->add_component<kit::GroundSurface>().kind = GroundKind::metal;
    } else if (name.starts_with("Rubble")) {
      obj->add_component<kit::GroundSurface>().kind = GroundKind::dirt;
    } else if (name.starts_with("Building") && std::abs(at.x) < 6 && std::abs(at.z) < 13) {
      // The farthest stair is centred at z -11.3, within the limit of 13, while the town's
      // buildings are centred well outside this area.
      obj->add_component<kit::GroundSurface>().kind = GroundKind::wood;  // the stage and its stairs
    }
  }
  if (ground) ground->zones = std::move(streets);
}

}  // namespace content::mission_level
