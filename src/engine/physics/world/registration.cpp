// Colliders, rigidbodies and joints joining and leaving the world: their records and the list
// of those waiting to be built.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/detail/world_parts.h"

namespace engine::detail {

ColliderRecord* PhysicsWorld::of(const Collider& c) const {
  return c.slot_.valid() ? colliders[static_cast<std::size_t>(c.slot_.index)].get() : nullptr;
}
BodyRecord* PhysicsWorld::of(const Rigidbody& rb) const {
  return rb.slot_.valid() ? bodies[static_cast<std::size_t>(rb.slot_.index)].get() : nullptr;
}
JointRecord* PhysicsWorld::of(const RagdollJoint& j) const {
  return j.slot_.valid() ? joints[static_cast<std::size_t>(j.slot_.index)].get() : nullptr;
}

Rigidbody* PhysicsWorld::owner_of(const SceneObject& start) const {
  for (const SceneObject* o = &start; o; o = o->parent())
    for (auto& comp : o->components())
      if (comp->family() == Rigidbody::kFamily)
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_.valid()) return rb;
  return nullptr;
}

void PhysicsWorld::add_collider(Collider& c) {
  if (c.slot_.valid()) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->holder = &c.object();
  rec->serial = next_serial++;
  rec->index = static_cast<int>(colliders.size());
  c.slot_.index = rec->index;
  ColliderRecord& r = *rec;
  colliders.push_back(std::move(rec));
  // Its rigidbody is joining in the same activation (a copy's colliders come before its body):
  // the body's arrival makes it one of its shapes. A shape of its own first would be built,
  // put in the world and taken out again for every zombie of a crowd. Any query before that
  // resolves the pending record itself.
  if (const Rigidbody* rb = c.attached_rigidbody(); rb && !rb->slot_.valid()) {
    mark_pending(r);
    return;
  }
  // Resolved now, so a query in the same frame sees it; re-checked at the next pass in case
  // the caller goes on to place the object.
  resolve(r);
  flush_bodies();
  mark_pending(r);
}

void PhysicsWorld::remove_collider(Collider& c) {
  ColliderRecord* r = of(c);
  if (!r) return;
  detach(*r);
  flush_bodies();
  if (r->pending) std::erase(pending, r);
  std::erase_if(touching, [&](const TriggerPair& p) { return p.a == r || p.b == r; });
  c.slot_.index = -1;
  const int index = r->index;
  swap_remove(colliders, index);
  if (static_cast<std::size_t>(index) < colliders.size()) colliders[static_cast<std::size_t>(index)]->collider->slot_.index = index;
}

void PhysicsWorld::mark_subtree_pending(SceneObject& root) {
  root.for_each_in_tree([&](SceneObject& o) {
    for (auto& comp : o.components()) {
      if (comp->family() != Collider::kFamily) continue;
      if (auto* col = dynamic_cast<Collider*>(comp.get()))
        if (ColliderRecord* r = of(*col)) mark_pending(*r);
    }
  });
}

void PhysicsWorld::add_body(Rigidbody& rb) {
  if (rb.slot_.valid()) return;
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& b = *rec;
  b.rb = &rb;
  b.index = static_cast<int>(bodies.size());
  rb.slot_.index = b.index;
  b.kinematic = rb.kinematic_;
  b.layer = clamp_layer(rb.object().layer);
  for (const SceneObject* p = rb.object().parent(); p; p = p->parent()) ++b.depth;
  b.compound = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0 : std::max(rb.mass, 1e-3f), nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(static_cast<int>(Owner::body));
  bodies.push_back(std::move(rec));
  write_order_dirty = true;
  joints_dirty = true;
  apply_settings(b);
  update_membership(b);
  // Colliders already in the world below this object now move with it.
  mark_subtree_pending(rb.object());
  process_pending();
}

void PhysicsWorld::remove_body(Rigidbody& rb) {
  BodyRecord* b = of(rb);
  if (!b) return;
  drop_joints_of(*b);
  // Shapes of this body are re-homed lazily: when its object goes inactive they go too.
  for (ColliderRecord* r : std::vector<ColliderRecord*>(b->children)) {
    detach(*r);
    mark_pending(*r);
  }
  // Shapes standing alone below it look for their owner again.
  for (ColliderRecord* r : std::vector<ColliderRecord*>(b->owned)) {
    detach(*r);
    r->owner = nullptr;
    mark_pending(*r);
  }
  if (b->in_world) {
    changed();
    world.removeRigidBody(b->body.get());
  }
  if (b->mover >= 0) remove_mover(b->mover);
  if (b->fresh) std::erase(joined, b);
  std::erase(touched_, b);
  std::erase(written_, b);
  rb.velocity_ = to_vec(b->body->getLinearVelocity());
  rb.angular_velocity_ = to_vec(b->body->getAngularVelocity());
  rb.slot_.index = -1;
  const int index = b->index;
  swap_remove(bodies, index);
  if (static_cast<std::size_t>(index) < bodies.size()) bodies[static_cast<std::size_t>(index)]->rb->slot_.index = index;
  write_order.clear();
  write_order_dirty = true;
  joints_dirty = true;
}

void PhysicsWorld::add_joint(RagdollJoint& j) {
  if (j.slot_.valid()) return;
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &j;
  rec->index = static_cast<int>(joints.size());
  j.slot_.index = rec->index;
  JointRecord& jr = *rec;
  joints.push_back(std::move(rec));
  // The rest pose is the placement now, as built or animated, not wherever the limbs lie when
  // the joint first takes hold.
  BodyRecord* a = joint_body(j);
  BodyRecord* b = joint_target(j);
  if (a && b && a != b) {
    capture_rest(jr, *a, *b);
    jr.a = a;
    jr.b = b;
  }
  joints_dirty = true;
}

void PhysicsWorld::remove_joint(RagdollJoint& j) {
  JointRecord* jr = of(j);
  if (!jr) return;
  if (jr->constraint) world.removeConstraint(jr->constraint.get());
  j.slot_.index = -1;
  const int index = jr->index;
  swap_remove(joints, index);
  if (static_cast<std::size_t>(index) < joints.size()) joints[static_cast<std::size_t>(index)]->joint->slot_.index = index;
}

void PhysicsWorld::mark_pending(ColliderRecord& r) {
  if (r.pending) return;
  r.pending = true;
  pending.push_back(&r);
}

void PhysicsWorld::process_pending() {
  // Resolving never marks records again, but a body added meanwhile may.
  while (!pending.empty()) {
    std::vector<ColliderRecord*> batch;
    batch.swap(pending);
    for (ColliderRecord* r : batch) {
      r->pending = false;
      const Collider& c = *r->collider;
      const detail::ShapeParams p = read_params(c, c.transform().lossy_scale());
      if (!(p == r->params) || c.object().parent() != r->seen_parent || r->owner != owner_of(c.object()) || !r->has_shape)
        resolve(*r);
      else
        place(*r);
    }
  }
  flush_bodies();
}

}  // namespace engine::detail
