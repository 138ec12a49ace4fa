#include "content/footing.h"

#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

using kit::GroundKind;

void collect(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
  out.push_back(&o);
  for (std::size_t i = 0; i < o.child_count(); ++i) collect(*o.child(i), out);
}

// The top face of an unturned box, as x, z extents and a height.
struct Top {
  float x0, x1, z0, z1, y;
};
Top top_of(const engine::SceneObject& o) {
  const engine::Vec3 c = o.transform().position();
  const engine::Vec3 s = o.transform().local_scale();
  return {c.x - s.x / 2, c.x + s.x / 2, c.z - s.z / 2, c.z + s.z / 2, c.y + s.y / 2};
}

}  // namespace

bool ground_kind_of(engine::Surface surface, GroundKind& kind) {
  using engine::Surface;
  switch (surface) {
    case Surface::asphalt: kind = GroundKind::asphalt; return true;
    case Surface::pavement:
    case Surface::concrete:
    case Surface::brick:
    case Surface::plaster: kind = GroundKind::pavement; return true;
    case Surface::metal: kind = GroundKind::metal; return true;
    case Surface::wood: kind = GroundKind::wood; return true;
    case Surface::foliage:
    case Surface::cloth: kind = GroundKind::dirt; return true;
    case Surface::none:
    case Surface::skin: return false;
  }
  return false;
}

void add_footing(engine::Scene& scene) {
  std::vector<engine::SceneObject*> all;
  for (const auto& root : scene.roots()) collect(*root, all);
  std::vector<engine::SceneObject*> solids, paint;
  for (engine::SceneObject* o : all) {
    const auto* r = o->get_component<engine::MeshRenderer>();
    GroundKind kind{};
    if (!r || !ground_kind_of(r->material().surface, kind)) continue;
    if (o->get_component<engine::BoxCollider>() && !o->get_component<engine::Rigidbody>()) {  // the level's, not bodies
      o->add_component<kit::GroundSurface>().kind = kind;
      solids.push_back(o);
    } else if (o->transform().local_scale().y < 0.1f) {
      paint.push_back(o);
    }
  }
  // A strip of paint lies on the solid whose top is just under it and around its middle.
  for (engine::SceneObject* p : paint) {
    GroundKind kind{};
    ground_kind_of(p->get_component<engine::MeshRenderer>()->material().surface, kind);
    const Top strip = top_of(*p);
    const engine::Vec3 mid = p->transform().position();
    for (engine::SceneObject* s : solids) {
      const Top t = top_of(*s);
      if (std::abs(t.y - mid.y) > 0.1f || mid.x < t.x0 || mid.x > t.x1 || mid.z < t.z0 || mid.z > t.z1) continue;
      s->get_component<kit::GroundSurface>()->zones.push_back({{strip.x0, strip.z0}, {strip.x1, strip.z1}, kind});
    }
  }
}

}  // namespace content
