#pragma once
// Position, rotation and scale of a scene object, local to its parent, with the world values
// derived on demand and cached until something above changes.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& object() const { return *owner_; }
  Transform* parent() const;

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);
  void set_local_scale(Vec3 s);
  Vec3 local_euler_angles() const { return to_euler_degrees(local_rotation_); }
  void set_local_euler_angles(Vec3 degrees) { set_local_rotation(euler_degrees(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  void set_position(Vec3 world);
  void set_rotation(Quat world);
  void set_position_and_rotation(Vec3 world_position, Quat world_rotation);
  Vec3 euler_angles() const { return to_euler_degrees(rotation()); }
  void set_euler_angles(Vec3 degrees) { set_rotation(euler_degrees(degrees)); }
  // The product of the scales up the hierarchy (exact when no parent is rotated).
  Vec3 lossy_scale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  void translate(Vec3 world_delta) { set_position(position() + world_delta); }
  void rotate_local(Quat q) { set_local_rotation(local_rotation_ * q); }
  void look_at(Vec3 world_target, Vec3 world_up = kUp);

  Mat4 local_to_world() const;
  Mat4 world_to_local() const { return glm::inverse(local_to_world()); }
  Vec3 transform_point(Vec3 local) const { return Vec3(local_to_world() * Vec4(local, 1)); }
  Vec3 inverse_transform_point(Vec3 world) const { return Vec3(world_to_local() * Vec4(world, 1)); }
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(Vec3 world) const { return glm::inverse(rotation()) * world; }

  // Changes whenever the world placement may have changed (this transform's or an ancestor's);
  // systems that mirror transforms (physics, navigation) compare it with the value they saw last.
  // Stamps come from one rising counter, so the newest stamp up the chain tells every change apart
  // without a change having to visit the subtree below it.
  std::uint64_t version() const {
    std::uint64_t v = stamp_;
    for (const Transform* p = up_; p; p = p->up_) v = v < p->stamp_ ? p->stamp_ : v;
    return v;
  }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  void mark_dirty();
  void mark_subtree_dirty();
  void refresh() const;

  SceneObject* owner_;
  Transform* up_ = nullptr;  // the parent object's transform, kept by SceneObject
  Vec3 local_position_{0, 0, 0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1, 1, 1};
  std::uint64_t stamp_ = 0;
  // A dirty transform's descendants are all dirty too (a world value is only ever recomputed
  // after its parent's), so marking stops at the first one already dirty.
  mutable bool dirty_ = true;
  // Every child is dirty: set when marking has reached them all, cleared when one is read.
  mutable bool children_dirty_ = false;
  mutable Mat4 world_{1};
  mutable Quat world_rotation_{1, 0, 0, 0};
};

}  // namespace engine
