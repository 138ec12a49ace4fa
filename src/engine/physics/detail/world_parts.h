#pragma once
// What several parts of the physics world share: reading a collider's shape fields and keeping
// the record lists packed. Only the physics sources include this.
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_world.h"

namespace engine::detail {

inline int clamp_layer(int layer) { return layer < 0 || layer >= layers::kCount ? 0 : layer; }

// The fields of a collider that make its shape; `scale` is its world scale.
inline ShapeParams read_params(const Collider& c, Vec3 scale) {
  ShapeParams p;
  p.kind = c.kind();
  p.scale = scale;
  p.trigger = c.is_trigger;
  switch (p.kind) {
    case ShapeKind::box: {
      const auto& b = static_cast<const BoxCollider&>(c);
      p.center = b.center;
      p.size = b.size;
      break;
    }
    case ShapeKind::sphere: {
      const auto& s = static_cast<const SphereCollider&>(c);
      p.center = s.center;
      p.radius = s.radius;
      break;
    }
    case ShapeKind::capsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      p.center = k.center;
      p.radius = k.radius;
      p.height = k.height;
      p.direction = k.direction;
      break;
    }
    case ShapeKind::mesh: p.mesh = static_cast<const MeshCollider&>(c).mesh.get(); break;
  }
  return p;
}

template <class T>
void swap_remove(std::vector<std::unique_ptr<T>>& v, int index) {
  const auto i = static_cast<std::size_t>(index);
  if (i + 1 != v.size()) {
    v[i] = std::move(v.back());
    v[i]->index = index;
  }
  v.pop_back();
}

}  // namespace engine::detail
