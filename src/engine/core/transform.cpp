/*
 * Caches world placement lazily. The setters write local values, take a new stamp and mark the
 * subtree dirty; the getters call refresh(), which brings the parents up to date first and then
 * this transform. World setters convert into the parent's space and go through the local setters,
 * so marking happens in one place.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/util/prefetch.h"

namespace engine {

Transform* Transform::parent() const { return up_; }

namespace {
// One counter for every transform of the process: a stamp is never handed out twice.
std::atomic<std::uint64_t> g_next_stamp{1};
}  // namespace

void Transform::mark_dirty() {
  // Taken even when the transform is already dirty, because version() must still show a second
  // change made before any read.
  stamp_ = g_next_stamp.fetch_add(1, std::memory_order_relaxed);
  mark_subtree_dirty();
}

void Transform::mark_subtree_dirty() {
  if (dirty_) return;
  dirty_ = true;
  if (children_dirty_) return;  // none has been read since
  // The children lie apart on the heap; ask for all of them before looking at any.
  const auto& children = owner_->children_;
  if (children.size() > 1)
    for (const auto& c : children) prefetch(&c->transform_);
  for (const auto& c : children) c->transform_.mark_subtree_dirty();
  children_dirty_ = true;
}


void Transform::set_local_position(Vec3 p) {
  local_position_ = p;
  mark_dirty();
}
void Transform::set_local_rotation(Quat q) {
  local_rotation_ = glm::normalize(q);
  mark_dirty();
}
void Transform::set_local_scale(Vec3 s) {
  local_scale_ = s;
  mark_dirty();
}

void Transform::refresh() const {
  if (!dirty_) return;
  // Applied right to left: scale, rotation, translation. With scale 2, no rotation and position
  // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
  Mat4 local = glm::translate(Mat4(1), local_position_) * glm::mat4_cast(local_rotation_) * glm::scale(Mat4(1), local_scale_);
  if (Transform* p = parent()) {
    world_ = p->local_to_world() * local;
    world_rotation_ = p->rotation() * local_rotation_;
  } else {
    world_ = local;
    world_rotation_ = local_rotation_;
  }
  dirty_ = false;
  // Without this, the parent's next change would stop at its children_dirty_ test and leave this
  // world value stale.
  if (up_) up_->children_dirty_ = false;
}

Mat4 Transform::local_to_world() const {
  refresh();
  return world_;
}

Vec3 Transform::position() const {
  refresh();
  return Vec3(world_[3]);
}

Quat Transform::rotation() const {
  refresh();
  return world_rotation_;
}

Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->local_scale_;
  return s;
}

void Transform::set_position(Vec3 world) {
  if (Transform* p = parent())
    set_local_position(p->inverse_transform_point(world));
  else
    set_local_position(world);
}

void Transform::set_rotation(Quat world) {
  // Solves parent * local = world for the local rotation.
  if (Transform* p = parent())
    set_local_rotation(glm::inverse(p->rotation()) * world);
  else
    set_local_rotation(world);
}

void Transform::set_position_and_rotation(Vec3 world_position, Quat world_rotation) {
  set_position(world_position);
  set_rotation(world_rotation);
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  Vec3 dir = target - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // was.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  Vec3 up = world_up;
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3{0, 0, 1};
  // quatLookAtLH points +z at the target, matching forward() = rotation * (0, 0, 1).
  set_rotation(glm::quatLookAtLH(dir, up));
}

}  // namespace engine
