// The physics system's frame stage and the component hooks. Records and synchronisation are in
// physics_world.cpp, the queries in physics_queries.cpp.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/util/log.h"

namespace engine {

using detail::to_bt;
using detail::to_vec;

Physics::Physics(Engine& engine) : engine_(engine), world_(std::make_unique<detail::PhysicsWorld>()) {}

// Defined here because world_ is a unique_ptr to a type the header only declares, and deleting it
// needs the complete type from physics_world.h.
Physics::~Physics() {
  // Components still registered outlive us only while an engine is torn down; leave them
  // unregistered so their hooks do not reach back.
  for (auto& c : world_->colliders) c->collider->slot_.index = -1;
  for (auto& b : world_->bodies) b->rb->slot_.index = -1;
  for (auto& j : world_->joints) j->joint->slot_.index = -1;
}

Vec3 Physics::gravity() const { return to_vec(world_->world.getGravity()); }

void Physics::set_gravity(Vec3 g) {
  world_->world.setGravity(to_bt(g));
  for (auto& b : world_->bodies) {
    // Bullet's setGravity on the world also writes the new value into bodies it holds, so those
    // that opted out are put back to zero here.
    if (!b->use_gravity) b->body->setGravity(btVector3(0, 0, 0));
    if (b->in_world && !b->kinematic) b->body->activate(true);
  }
}

void Physics::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) {
    log::warning("Layers that collide must be 0..31; got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  // Writes bit j of row i. It is called for both orders so that layers_collide gives the same
  // answer for (a, b) as for (b, a).
  auto set = [&](int i, int j) {
    if (collide)
      world_->layer_matrix[i] |= 1u << j;
    else
      world_->layer_matrix[i] &= ~(1u << j);
  };
  set(a, b);
  set(b, a);
  // Pairs already made are dropped; the next step makes again those still allowed.
  auto* cache = world_->world.getPairCache();
  auto& objects = world_->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (btBroadphaseProxy* h = objects[i]->getBroadphaseHandle()) cache->cleanProxyFromPairs(h, &world_->dispatcher);
}

bool Physics::layers_collide(int a, int b) const {
  if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) return false;
  return ((world_->layer_matrix[a] >> b) & 1u) != 0;
}

std::size_t Physics::collider_count() const { return world_->colliders.size(); }

std::size_t Physics::body_count() const {
  return static_cast<std::size_t>(std::count_if(world_->bodies.begin(), world_->bodies.end(),
                                                [](const auto& b) { return b->in_world; }));
}

void Physics::sync_transforms() { world_->sync_all(); }
void Physics::sync_placements() { world_->quick_sync(); }

void Physics::refresh_for_query() {
  if (sync_before_queries)
    world_->quick_sync();
  else
    world_->sync_joined();
}

void Physics::physics_stage() {
  detail::PhysicsWorld& w = *world_;
  // With a step of zero or less the loop below would drain nothing and fmod would divide by zero,
  // so 1/60 s stands in.
  const double h = fixed_step > 0 ? fixed_step : 1.0 / 60.0;
  accumulator_ += engine_.time().delta();
  // Without a rigidbody every collider stands in a static group, and static groups never pair:
  // a step would search the broad phase for pairs it then throws away, and move nothing. Only
  // the broad phase's upkeep of its trees is left of it.
  const bool simulate = w.has_bodies();
  // A step brings every object's bounds up to date before it uses them, so a synchronisation
  // followed by one need not.
  w.bounds_by_step = simulate && accumulator_ + 1e-9 >= h;
  w.sync_all();
  // Cleared at once, because synchronisations outside this stage have no step following them to
  // refresh the bounds.
  w.bounds_by_step = false;
  synced_frame_ = engine_.time().frame();
  int steps = 0;
  // The 1e-9 absorbs rounding: time that falls 5e-10 short of a step still counts as one, leaving
  // the accumulator a hair below zero instead of delaying the step by a frame.
  while (accumulator_ + 1e-9 >= h && steps < std::max(1, max_steps_per_frame)) {
    // Zero substeps tells Bullet to advance by h in one go. The accumulator here does the
    // splitting into fixed steps, so Bullet's own must stay out of it.
    if (simulate)
      w.world.stepSimulation(static_cast<btScalar>(h), 0, static_cast<btScalar>(h));
    else
      w.tidy_broadphase();
    accumulator_ -= h;
    ++steps;
  }
  // A frame longer than the steps allowed drops the rest rather than falling further behind.
  if (accumulator_ >= h) accumulator_ = std::fmod(accumulator_, h);
  if (steps == 0) return;
  steps_taken_ += static_cast<std::uint64_t>(steps);
  // Write-back comes before trigger detection, so callbacks find the bodies' objects where the
  // steps left them.
  w.write_back();
  w.detect_triggers();
  // Queries that do not sync themselves see the world as the frame's steps begin: the bodies
  // written back and whatever the trigger callbacks moved.
  if (!sync_before_queries) w.quick_sync();
}

// =============================================================================================
// Component hooks

void Physics::add_collider(Collider& c) { world_->add_collider(c); }
void Physics::remove_collider(Collider& c) { world_->remove_collider(c); }
void Physics::add_body(Rigidbody& rb) { world_->add_body(rb); }
void Physics::remove_body(Rigidbody& rb) { world_->remove_body(rb); }
void Physics::add_joint(RagdollJoint& j) { world_->add_joint(j); }
void Physics::remove_joint(RagdollJoint& j) { world_->remove_joint(j); }

void Physics::body_kinematic_changed(Rigidbody& rb) {
  if (detail::BodyRecord* b = world_->of(rb)) world_->set_kinematic(*b, rb.is_kinematic());
}

// Reached from set_velocity, which has already stored the value in velocity_. A body that is
// kinematic or outside the simulation keeps it only there, and body_velocity reads it back from
// the same field.
void Physics::body_velocity_set(Rigidbody& rb) {
  detail::BodyRecord* b = world_->of(rb);
  if (!b || !b->in_world || b->kinematic) return;
  b->body->setLinearVelocity(to_bt(rb.velocity_));
  // Bullet does not move a sleeping body, so without waking it the new velocity would have no
  // effect.
  b->body->activate(true);
}

void Physics::body_angular_velocity_set(Rigidbody& rb) {
  detail::BodyRecord* b = world_->of(rb);
  if (!b || !b->in_world || b->kinematic) return;
  b->body->setAngularVelocity(to_bt(rb.angular_velocity_));
  b->body->activate(true);
}

// Force and acceleration act over the next step, while impulse and velocity_change alter the
// velocity at once. For a body of mass 2 and f of length 10, force accelerates it by 5 and
// acceleration by 10; impulse changes its velocity by 5 and velocity_change by 10.
void Physics::body_force(Rigidbody& rb, Vec3 f, ForceMode mode) {
  detail::BodyRecord* b = world_->of(rb);
  if (!b || !b->in_world || b->kinematic) return;
  btRigidBody& body = *b->body;
  const float mass = rb.mass > 0 ? rb.mass : 1.0f;
  switch (mode) {
    case ForceMode::force: body.applyCentralForce(to_bt(f)); break;
    case ForceMode::acceleration: body.applyCentralForce(to_bt(f * mass)); break;
    case ForceMode::impulse: body.applyCentralImpulse(to_bt(f)); break;
    case ForceMode::velocity_change: body.setLinearVelocity(body.getLinearVelocity() + to_bt(f)); break;
  }
  body.activate(true);
}

Vec3 Physics::body_velocity(const Rigidbody& rb) const {
  const detail::BodyRecord* b = world_->of(rb);
  if (!b || !b->in_world || b->kinematic) return rb.velocity_;
  return to_vec(b->body->getLinearVelocity());
}

Vec3 Physics::body_angular_velocity(const Rigidbody& rb) const {
  const detail::BodyRecord* b = world_->of(rb);
  if (!b || !b->in_world || b->kinematic) return rb.angular_velocity_;
  return to_vec(b->body->getAngularVelocity());
}

bool Physics::body_sleeping(const Rigidbody& rb) const {
  const detail::BodyRecord* b = world_->of(rb);
  return b && b->in_world && !b->kinematic && !b->body->isActive();
}

void Physics::body_wake(Rigidbody& rb) {
  detail::BodyRecord* b = world_->of(rb);
  if (b && b->in_world && !b->kinematic) b->body->activate(true);
}

// =============================================================================================
// Components

Rigidbody* Collider::attached_rigidbody() const {
  // The search starts at the collider's own object and climbs, so the nearest active body wins; a
  // disabled one is passed over and an ancestor's may be taken instead. The family is compared
  // first so that dynamic_cast runs only on likely matches.
  for (const SceneObject* o = &object(); o; o = o->parent())
    for (auto& comp : o->components())
      if (comp->family() == Rigidbody::kFamily)
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->is_active_and_enabled()) return rb;
  return nullptr;
}

void Collider::on_enable() {
  if (Engine* e = engine()) e->system<Physics>().add_collider(*this);
}

void Collider::on_disable() {
  // An invalid slot means there is no record to remove, for instance because the Physics
  // destructor has already reset it.
  if (!slot_.valid()) return;
  if (Engine* e = engine())
    if (Physics* p = e->find_system<Physics>()) p->remove_collider(*this);
}

void Rigidbody::on_enable() {
  if (Engine* e = engine()) e->system<Physics>().add_body(*this);
}

void Rigidbody::on_disable() {
  if (!slot_.valid()) return;
  if (Engine* e = engine())
    if (Physics* p = e->find_system<Physics>()) p->remove_body(*this);
}

namespace {
Physics* physics_of(const Component& c) {
  Engine* e = c.engine();
  return e ? e->find_system<Physics>() : nullptr;
}
}  // namespace

void Rigidbody::set_kinematic(bool on) {
  if (kinematic_ == on) return;
  // Stored before the hook runs, because body_kinematic_changed reads the new value back through
  // is_kinematic().
  kinematic_ = on;
  if (!slot_.valid()) return;
  if (Physics* p = physics_of(*this)) p->body_kinematic_changed(*this);
}

Vec3 Rigidbody::velocity() const {
  // While registered, the live value comes from Bullet, whose steps change it; velocity_ answers
  // otherwise, and body_velocity itself falls back to it for kinematic bodies.
  Physics* p = slot_.valid() ? physics_of(*this) : nullptr;
  return p ? p->body_velocity(*this) : velocity_;
}

void Rigidbody::set_velocity(Vec3 v) {
  velocity_ = v;
  if (!slot_.valid()) return;
  if (Physics* p = physics_of(*this)) p->body_velocity_set(*this);
}

Vec3 Rigidbody::angular_velocity() const {
  Physics* p = slot_.valid() ? physics_of(*this) : nullptr;
  return p ? p->body_angular_velocity(*this) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  angular_velocity_ = w;
  if (!slot_.valid()) return;
  if (Physics* p = physics_of(*this)) p->body_angular_velocity_set(*this);
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  // Unlike a velocity, a force has no field to wait in, so one applied to an unregistered body is
  // lost.
  if (!slot_.valid()) return;
  if (Physics* p = physics_of(*this)) p->body_force(*this, force, mode);
}

bool Rigidbody::is_sleeping() const {
  Physics* p = slot_.valid() ? physics_of(*this) : nullptr;
  return p && p->body_sleeping(*this);
}

void Rigidbody::wake_up() {
  if (!slot_.valid()) return;
  if (Physics* p = physics_of(*this)) p->body_wake(*this);
}

void RagdollJoint::on_enable() {
  if (Engine* e = engine()) e->system<Physics>().add_joint(*this);
}

void RagdollJoint::on_disable() {
  if (!slot_.valid()) return;
  if (Physics* p = physics_of(*this)) p->remove_joint(*this);
}

void RagdollJoint::remap_refs(RefRemap& remap) { remap(connected_body); }

void set_ragdoll_kinematic(SceneObject& root, bool kinematic) {
  for (Rigidbody* rb : root.get_components_in_children<Rigidbody>(true)) rb->set_kinematic(kinematic);
}

// Gathers all three kinds in one walk over the tree, in visiting order. The pointers are borrowed
// from the objects, so the result must not be used after those components are destroyed.
RagdollParts ragdoll_parts(SceneObject& root) {
  RagdollParts parts;
  root.for_each_in_tree([&](SceneObject& o) {
    for (auto& comp : o.components()) {
      Component* c = comp.get();
      // Components awaiting destruction are left out, so the lists do not hold pointers about to
      // dangle.
      if (c->destroy_pending()) continue;
      switch (c->family()) {
        case Collider::kFamily:
          if (auto* col = dynamic_cast<Collider*>(c)) parts.colliders.push_back(col);
          break;
        case Rigidbody::kFamily:
          if (auto* rb = dynamic_cast<Rigidbody*>(c)) parts.bodies.push_back(rb);
          break;
        case RagdollJoint::kFamily:
          if (auto* j = dynamic_cast<RagdollJoint*>(c)) parts.joints.push_back(j);
          break;
        default: break;
      }
    }
  });
  return parts;
}

}  // namespace engine
