// Ragdoll joints: their frames from the rest pose, and the constraints built from them.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

namespace {

// A basis whose x axis (cone-twist) or z axis (hinge) runs along `axis`.
btMatrix3x3 basis_along(btVector3 axis, bool along_z) {
  axis.normalize();
  btVector3 u, v;
  btPlaneSpace1(axis, u, v);
  btMatrix3x3 m;
  if (along_z)
    m.setValue(u.x(), v.x(), axis.x(), u.y(), v.y(), axis.y(), u.z(), v.z(), axis.z());
  else
    m.setValue(axis.x(), u.x(), v.x(), axis.y(), u.y(), v.y(), axis.z(), u.z(), v.z());
  return m;
}

}  // namespace

void PhysicsWorld::drop_joints_of(BodyRecord& b) {
  for (auto& j : joints)
    if (j->constraint && (j->a == &b || j->b == &b)) {
      world.removeConstraint(j->constraint.get());
      j->constraint.reset();
    }
  joints_dirty = true;
}

BodyRecord* PhysicsWorld::joint_body(const RagdollJoint& j) const {
  for (auto& comp : j.object().components())
    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_.valid()) return of(*rb);
  return nullptr;
}

BodyRecord* PhysicsWorld::joint_target(const RagdollJoint& j) const {
  if (j.connected_body) return of(*j.connected_body);
  const SceneObject* parent = j.object().parent();
  Rigidbody* rb = parent ? owner_of(*parent) : nullptr;
  return rb ? of(*rb) : nullptr;
}

void PhysicsWorld::capture_rest(JointRecord& jr, BodyRecord& a, BodyRecord& b) {
  const Transform& ta = a.rb->transform();
  const Transform& tb = b.rb->transform();
  jr.rest_a = to_bt(ta.position(), ta.rotation());
  jr.rest_b = to_bt(tb.position(), tb.rotation());
  jr.rest_known = true;
}

void PhysicsWorld::compute_frames(JointRecord& jr, BodyRecord& a) {
  // The anchor and axis are read now, when the joint takes hold (they are fields set after the
  // component was added); the bodies' placement is the one captured as the rest pose.
  const RagdollJoint& j = *jr.joint;
  const Transform& ta = a.rb->transform();
  const btTransform inv_now = to_bt(ta.position(), ta.rotation()).inverse();
  const Transform& tj = j.transform();
  const btVector3 anchor = inv_now * to_bt(tj.transform_point(j.anchor));
  const Vec3 axis = glm::length(j.axis) > 1e-6f ? j.axis : Vec3{1, 0, 0};
  const btVector3 axis_a = inv_now.getBasis() * to_bt(tj.rotation() * axis);
  jr.frame_a = btTransform(basis_along(axis_a, j.kind == RagdollJoint::Kind::hinge), anchor);
  jr.frame_b = jr.rest_b.inverse() * jr.rest_a * jr.frame_a;
}

void PhysicsWorld::update_joints() {
  if (!joints_dirty) return;
  joints_dirty = false;
  for (auto& jp : joints) {
    JointRecord& jr = *jp;
    BodyRecord* a = joint_body(*jr.joint);
    BodyRecord* b = joint_target(*jr.joint);
    const bool ok = a && b && a != b && a->in_world && b->in_world;
    if (jr.constraint && (!ok || a != jr.a || b != jr.b)) {
      world.removeConstraint(jr.constraint.get());
      jr.constraint.reset();
    }
    if (a && b && a != b && (!jr.rest_known || a != jr.a || b != jr.b)) capture_rest(jr, *a, *b);
    jr.a = a;
    jr.b = b;
    if (!ok || jr.constraint) continue;
    compute_frames(jr, *a);
    const RagdollJoint& j = *jr.joint;
    if (j.kind == RagdollJoint::Kind::hinge) {
      auto hinge = std::make_unique<btHingeConstraint>(*a->body, *b->body, jr.frame_a, jr.frame_b);
      hinge->setLimit(glm::radians(std::min(j.twist_low, j.twist_high)), glm::radians(std::max(j.twist_low, j.twist_high)));
      jr.constraint = std::move(hinge);
    } else {
      auto cone = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, jr.frame_a, jr.frame_b);
      const float swing = glm::radians(std::clamp(j.swing_limit, 0.0f, 180.0f));
      cone->setLimit(swing, swing, glm::radians(0.5f * std::fabs(j.twist_high - j.twist_low)));
      jr.constraint = std::move(cone);
    }
    // Jointed limbs overlap at the joint; they must not push each other apart.
    world.addConstraint(jr.constraint.get(), true);
  }
}

}  // namespace engine::detail
