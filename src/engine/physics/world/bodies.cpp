// Rigidbodies in the Bullet world: mass, membership, gravity, settings and the kinematic switch.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

void PhysicsWorld::touch_body(BodyRecord& b) {
  if (b.touched) return;
  b.touched = true;
  touched_.push_back(&b);
}

void PhysicsWorld::flush_bodies() {
  for (BodyRecord* b : touched_) {
    b->touched = false;
    if (b->mass_dirty) update_mass(*b);
    if (b->in_world) {
      changed();
      // The step recomputes the bounds of active objects only.
      if (!bounds_by_step || !b->body->isActive()) world.updateSingleAabb(b->body.get());
    }
  }
  touched_.clear();
}

void PhysicsWorld::update_mass(BodyRecord& b) {
  b.mass_dirty = false;
  b.mass = b.rb->mass;
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // Kinematic, not static: it must stay awake to meet triggers and push bodies.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    const float mass = b.rb->mass > 0 ? b.rb->mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0)
      b.compound->calculateLocalInertia(mass, inertia);
    else
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  body.updateInertiaTensor();
}

void PhysicsWorld::update_membership(BodyRecord& b) {
  // A kinematic body without shapes has nothing to do in the world; a dynamic one still falls.
  const bool want = !b.kinematic || !b.children.empty();
  if (want == b.in_world) return;
  joints_dirty = true;
  if (want) {
    add_body_to_world(b);
    return;
  }
  drop_joints_of(b);
  changed();
  world.removeRigidBody(b.body.get());
  b.in_world = false;
  if (b.mover >= 0) remove_mover(b.mover);
}

void PhysicsWorld::add_body_to_world(BodyRecord& b) {
  if (b.mass_dirty) update_mass(b);
  const Transform& t = b.rb->transform();
  const btTransform pose = to_bt(t.position(), t.rotation());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.seen_version = t.version();
  const int group = b.kinematic ? kBodySolid : kDynamic;
  b.body->setUserIndex2(b.layer);
  changed();
  world.addRigidBody(b.body.get(), group, group_mask(group));
  apply_gravity(b);
  if (b.kinematic) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
    b.body->setLinearVelocity(to_bt(b.rb->velocity_));
    b.body->setAngularVelocity(to_bt(b.rb->angular_velocity_));
  }
  b.in_world = true;
  if (b.mover < 0) add_mover(nullptr, &b);
  if (!b.fresh) {
    b.fresh = true;
    joined.push_back(&b);
  }
  joints_dirty = true;
}

void PhysicsWorld::apply_gravity(BodyRecord& b) {
  btRigidBody& body = *b.body;
  b.use_gravity = b.rb->use_gravity;
  if (b.use_gravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::apply_settings(BodyRecord& b) {
  const Rigidbody& rb = *b.rb;
  if (rb.use_gravity != b.use_gravity) apply_gravity(b);
  if (rb.drag != b.drag || rb.angular_drag != b.angular_drag) {
    b.drag = rb.drag;
    b.angular_drag = rb.angular_drag;
    b.body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angular_drag, 0.0f, 1.0f));
  }
  const unsigned freeze = (rb.freeze_rotation_x ? 1u : 0u) | (rb.freeze_rotation_y ? 2u : 0u) |
                          (rb.freeze_rotation_z ? 4u : 0u) | (rb.freeze_position_x ? 8u : 0u) |
                          (rb.freeze_position_y ? 16u : 0u) | (rb.freeze_position_z ? 32u : 0u);
  if (freeze != b.freeze) {
    b.freeze = freeze;
    b.body->setAngularFactor(btVector3(rb.freeze_rotation_x ? 0 : 1, rb.freeze_rotation_y ? 0 : 1, rb.freeze_rotation_z ? 0 : 1));
    b.body->setLinearFactor(btVector3(rb.freeze_position_x ? 0 : 1, rb.freeze_position_y ? 0 : 1, rb.freeze_position_z ? 0 : 1));
  }
  if (rb.mass != b.mass) b.mass_dirty = true;
  if (b.mass_dirty) update_mass(b);
}

void PhysicsWorld::set_kinematic(BodyRecord& b, bool on) {
  if (b.kinematic == on) return;
  const bool was_in_world = b.in_world;
  const std::uint64_t changes_before = record_changes;
  if (b.in_world) {
    drop_joints_of(b);
    changed();
    world.removeRigidBody(b.body.get());
    b.in_world = false;
    if (b.mover >= 0) remove_mover(b.mover);
  }
  b.kinematic = on;
  b.mass_dirty = true;
  // A body let go starts at rest where its transform is.
  b.rb->velocity_ = Vec3{0};
  b.rb->angular_velocity_ = Vec3{0};
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->clearForces();
  update_membership(b);
  joints_dirty = true;
  // Out and back in with the same shapes where they were: queries see the world as before, so
  // what they keep of it stands. A crowd's starts make each living body kinematic in turn, and
  // each such switch would otherwise send the next friend scan the long way round.
  if (was_in_world && b.in_world) record_changes = changes_before;
}

}  // namespace engine::detail
