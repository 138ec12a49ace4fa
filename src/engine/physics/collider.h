#pragma once
// Collision shapes attached to scene objects: box, sphere, capsule and static triangle mesh.
//
// A collider is in the physics world while it is enabled on an active object. It moves with the
// nearest rigidbody on its object or above (a body made of several colliders), or, without one,
// it is static and follows its transform whenever that changes. Its layer is its object's layer;
// sizes are in the object's local units and scale with the object's world scale.
//
// The shape fields may be changed at run time; the physics world picks the change up at its next
// synchronisation (every frame, or Physics::sync_transforms()).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/watched.h"
#include "engine/physics/detail/slot.h"

namespace engine::detail {
struct PhysicsWorld;
}

namespace engine {

class Rigidbody;

enum class ShapeKind { box, sphere, capsule, mesh };

class Collider : public Component {
 public:
  static constexpr std::uint8_t kFamily = family::kCollider;
  Collider() { set_family(kFamily); }

  // Detects overlaps and reports trigger-enter to TriggerListener components, but does not
  // block bodies. Queries skip triggers unless asked (see Physics::queries_hit_triggers).
  Watched<bool> is_trigger = false;

  virtual ShapeKind kind() const = 0;
  // The rigidbody this collider moves with: the nearest enabled one on its object or above.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class Physics;
  friend struct detail::PhysicsWorld;
  detail::Slot slot_;
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
 public:
  Vec3 center{0, 0, 0};  // [Units: local] centre of the box in the object's frame
  Vec3 size{1, 1, 1};    // [Units: local] [Limit: >= 0] full extents along the object's axes
  ShapeKind kind() const override { return ShapeKind::box; }
};

class SphereCollider : public Cloneable<SphereCollider, Collider> {
 public:
  Vec3 center{0, 0, 0};  // [Units: local]
  float radius = 0.5f;   // [Units: local] [Limit: >= 0] scaled by the largest axis scale
  ShapeKind kind() const override { return ShapeKind::sphere; }
};

class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
 public:
  enum Axis { x_axis = 0, y_axis = 1, z_axis = 2 };
  Vec3 center{0, 0, 0};  // [Units: local]
  float radius = 0.5f;   // [Units: local] [Limit: >= 0]
  float height = 2.0f;   // [Units: local] total height, end caps included; at least 2 * radius
  int direction = y_axis;  // the object axis the capsule runs along [Limit: 0..2]
  ShapeKind kind() const override { return ShapeKind::capsule; }
};

// Triangles of a static mesh. Front faces are wound so that cross(b - a, c - a) points out of
// them; rays hit both sides, the navigation mesh walks only on front faces that look up.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};

// Static only: a mesh collider under a rigidbody stays where its own transform puts it and
// reports that rigidbody in hits, but never takes part in the body's motion.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
 public:
  std::shared_ptr<const TriangleMesh> mesh;  // shared between copies; null: no shape
  ShapeKind kind() const override { return ShapeKind::mesh; }
};

}  // namespace engine
