// The records that mirror colliders, rigidbodies and joints into the Bullet world: building
// shapes, placing them, the per-frame synchronisation, writing dynamic bodies back and trigger
// detection.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"
#include "engine/util/log.h"
#include "engine/util/prefetch.h"

namespace engine::detail {

// =============================================================================================
// [SECTION] Broad-phase filtering and the world

int group_mask(int group) {
  // Each pairing is listed on both sides, because a pair must pass both groups' masks. Solid
  // shapes without a rigidbody meet neither each other nor solid kinematic shapes, so two level
  // walls cost no pair; body triggers and dynamic bodies fall under the default and meet all five
  // groups.
  switch (group) {
    case kStaticSolid: return kBodyTrigger | kDynamic;
    case kStaticTrigger: return kBodySolid | kBodyTrigger | kDynamic;
    case kBodySolid: return kStaticTrigger | kBodyTrigger | kDynamic;
    default: return kStaticSolid | kStaticTrigger | kBodySolid | kBodyTrigger | kDynamic;
  }
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // An installed filter callback replaces Bullet's own group test, so the group and mask check has
  // to be made here before the layers are looked at.
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  // Only the row of a's layer is read, and which object arrives as a is up to the broad phase, so
  // both halves of the matrix must agree. The layers index and shift directly; clamp_layer keeps
  // them in range before they are stored.
  return ((layer_matrix[oa->getUserIndex2()] >> ob->getUserIndex2()) & 1u) != 0;
}

PhysicsWorld::PhysicsWorld() {
  // All bits set: at the start each layer collides with each other layer and with itself.
  for (auto& row : layer_matrix) row = 0xFFFFFFFFu;
  filter.layer_matrix = layer_matrix;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static geometry's bounds are updated when it moves, not at every step.
  world.setForceUpdateAllAabbs(false);
  // New and moved proxies get their pairs in the broad phase's collide pass instead of at each
  // bounds update, so several moves between two steps cost one search.
  broadphase.m_deferedcollide = true;
  world.setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::~PhysicsWorld() {
  // The world holds plain pointers to what the records own, so everything is taken out before the
  // records are freed. Constraints go first because they refer to the bodies.
  for (auto& j : joints)
    if (j->constraint) world.removeConstraint(j->constraint.get());
  for (auto& b : bodies)
    if (b->in_world) world.removeRigidBody(b->body.get());
  for (auto& c : colliders)
    if (c->object) world.removeCollisionObject(c->object.get());
}

namespace {

// A layer outside the range falls back to 0 rather than to the nearest valid one: both -1 and
// kCount become 0.
int clamp_layer(int layer) { return layer < 0 || layer >= layers::kCount ? 0 : layer; }

btCollisionShape* shape_of(const ColliderRecord& r) {
  // A record's own shape wins. Only a mesh at unit scale has none and uses the tree it shares with
  // other colliders of the same mesh.
  if (r.shape) return r.shape.get();
  return r.mesh ? r.mesh->bvh.get() : nullptr;
}

// The fields of a collider that make its shape; `scale` is its world scale.
ShapeParams read_params(const Collider& c, Vec3 scale) {
  // The result is compared as a whole with the stored parameters to decide on a rebuild, so a
  // field that affects the shape must be copied here or its change goes unnoticed. Fields of the
  // other kinds keep their defaults and cannot cause a false difference.
  ShapeParams p;
  p.kind = c.kind();
  p.scale = scale;
  // Not geometry, but it decides whether the collider joins its body's compound or stands as an
  // object of its own, so a flip has to go through resolve.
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
    // Only the mesh's address is kept: giving the collider another mesh counts as a change,
    // editing the vertices of the same one does not.
    case ShapeKind::mesh: p.mesh = static_cast<const MeshCollider&>(c).mesh.get(); break;
  }
  return p;
}

bool near_transform(const btTransform& a, const btTransform& b) {
  // The limit is on the squared distance, so positions within 1e-5 units count as equal.
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  // The dot product of two unit quaternions is the cosine of half the angle between them; this
  // limit lets through about a thousandth of a radian. The absolute value is needed because q and
  // -q are the same rotation.
  return std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// A basis whose x axis (cone-twist) or z axis (hinge) runs along `axis`.
btMatrix3x3 basis_along(btVector3 axis, bool along_z) {
  // The axis must not be zero, since normalising divides by its length; compute_frames substitutes
  // the x axis for a very short one. btPlaneSpace1 needs the unit length to give two perpendicular
  // unit vectors, which become the other columns in an order that keeps the basis right-handed.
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

template <class T>
void swap_remove(std::vector<std::unique_ptr<T>>& v, int index) {
  // Removes in constant time by moving the last record into the gap: taking index 1 out of four
  // puts record 3 at index 1. Only the record's own index is corrected here; the caller must still
  // update the slot of the component that belongs to the moved record.
  const auto i = static_cast<std::size_t>(index);
  if (i + 1 != v.size()) {
    v[i] = std::move(v.back());
    v[i]->index = index;
  }
  v.pop_back();
}

}  // namespace

// =============================================================================================
// [SECTION] Registration

ColliderRecord* PhysicsWorld::of(const Collider& c) const {
  // A component finds its record through its slot, which is invalid while it is not registered.
  // Records are held by unique_ptr, so the pointer returned stays good when the vector grows or is
  // reordered, until that record is removed.
  return c.slot_.valid() ? colliders[static_cast<std::size_t>(c.slot_.index)].get() : nullptr;
}
BodyRecord* PhysicsWorld::of(const Rigidbody& rb) const {
  return rb.slot_.valid() ? bodies[static_cast<std::size_t>(rb.slot_.index)].get() : nullptr;
}
JointRecord* PhysicsWorld::of(const RagdollJoint& j) const {
  return j.slot_.valid() ? joints[static_cast<std::size_t>(j.slot_.index)].get() : nullptr;
}

Rigidbody* PhysicsWorld::owner_of(const SceneObject& start) const {
  // Climbs from the object itself to the root and takes the nearest registered rigidbody. One
  // without a valid slot is passed over, so a shape can end up with a body further up the tree.
  for (const SceneObject* o = &start; o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_.valid()) return rb;
  return nullptr;
}

void PhysicsWorld::add_collider(Collider& c) {
  if (c.slot_.valid()) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->holder = &c.object();
  // The serial tells this registration from a later one of the same component; queued trigger
  // events compare it before they are delivered.
  rec->serial = next_serial++;
  rec->index = static_cast<int>(colliders.size());
  c.slot_.index = rec->index;
  // The reference is taken before the move and stays valid, because moving the unique_ptr does not
  // move the record.
  ColliderRecord& r = *rec;
  colliders.push_back(std::move(rec));
  // Resolved now, so a query in the same frame sees it; re-checked at the next pass in case
  // the caller goes on to place the object.
  resolve(r);
  flush_bodies();
  mark_pending(r);
}

void PhysicsWorld::remove_collider(Collider& c) {
  ColliderRecord* r = of(c);
  if (!r) return;
  // Taken out of the world and its body first, while the record's indices are still good. Every
  // list that holds the bare pointer must then let go of it before swap_remove frees the record.
  detach(*r);
  flush_bodies();
  if (r->pending) std::erase(pending, r);
  // Exit events are derived from this list, so a pair dropped here ends without an exit callback.
  std::erase_if(touching, [&](const TriggerPair& p) { return p.a == r || p.b == r; });
  c.slot_.index = -1;
  // Copied out because the record is gone after the next call.
  const int index = r->index;
  swap_remove(colliders, index);
  if (static_cast<std::size_t>(index) < colliders.size()) colliders[static_cast<std::size_t>(index)]->collider->slot_.index = index;
}

void PhysicsWorld::mark_subtree_pending(SceneObject& root) {
  root.for_each_in_tree([&](SceneObject& o) {
    for (auto& comp : o.components())
      if (auto* col = dynamic_cast<Collider*>(comp.get()))
        if (ColliderRecord* r = of(*col)) mark_pending(*r);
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
  // The number of ancestors, by which write_back puts parents before children.
  for (const SceneObject* p = rb.object().parent(); p; p = p->parent()) ++b.depth;
  // The false turns off the compound's internal bounds tree. The shape starts empty; resolve fills
  // it as colliders are assigned to the body.
  b.compound = std::make_unique<btCompoundShape>(false);
  // Bullet takes zero mass to mean static, so a dynamic body starts with at least a thousandth.
  // update_mass later sets the mass and inertia proper.
  btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0 : std::max(rb.mass, 1e-3f), nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  // record_of reads this pointer and index to get from a Bullet object back to the record, so the
  // two must be set together and agree on the type.
  b.body->setUserPointer(&b);
  b.body->setUserIndex(static_cast<int>(Owner::body));
  bodies.push_back(std::move(rec));
  write_order_dirty = true;
  joints_dirty = true;
  apply_settings(b);
  // A kinematic body has no shapes yet and stays out at this point; it enters when process_pending
  // below hands it its first one. A dynamic body goes in at once.
  update_membership(b);
  // Colliders already in the world below this object now move with it.
  mark_subtree_pending(rb.object());
  process_pending();
}

void PhysicsWorld::remove_body(Rigidbody& rb) {
  BodyRecord* b = of(rb);
  if (!b) return;
  // Constraints refer to the Bullet body directly, so they have to go before it does.
  drop_joints_of(*b);
  // Shapes of this body are re-homed lazily: when its object goes inactive they go too.
  for (ColliderRecord* r : std::vector<ColliderRecord*>(b->children)) {
    // The loop runs over a copy because detach takes the record out of the list being walked.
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
  // The detach calls above may have queued this body again, so both work lists are purged only
  // now, just before the record is freed.
  std::erase(touched_, b);
  std::erase(written_, b);
  // Velocity is kept in the component, and add_body_to_world gives it back if a dynamic body is
  // registered again.
  rb.velocity_ = to_vec(b->body->getLinearVelocity());
  rb.angular_velocity_ = to_vec(b->body->getAngularVelocity());
  rb.slot_.index = -1;
  const int index = b->index;
  swap_remove(bodies, index);
  if (static_cast<std::size_t>(index) < bodies.size()) bodies[static_cast<std::size_t>(index)]->rb->slot_.index = index;
  // Emptied as well as marked dirty, since it holds bare pointers and one of them has just been
  // freed.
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
  // One of the bodies may not be registered yet; update_joints then captures the rest pose when
  // both first exist. The constraint itself is also built there, not here.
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
  // The flag keeps a record from being queued twice, so marking it repeatedly costs nothing.
  if (r.pending) return;
  r.pending = true;
  pending.push_back(&r);
}

void PhysicsWorld::process_pending() {
  // Resolving never marks records again, but a body added meanwhile may.
  while (!pending.empty()) {
    std::vector<ColliderRecord*> batch;
    // Taken by swapping, so records marked while the batch runs land in a fresh list and do not
    // disturb this loop.
    batch.swap(pending);
    for (ColliderRecord* r : batch) {
      // Cleared before the work, so that the record can be queued again from here on.
      r->pending = false;
      const Collider& c = *r->collider;
      const detail::ShapeParams p = read_params(c, c.transform().lossy_scale());
      // A full rebuild is needed when the shape's fields, the parent or the owning rigidbody
      // changed, or when the last attempt gave no shape. In the other cases only the pose can
      // differ, and place is much cheaper.
      if (!(p == r->params) || c.object().parent() != r->seen_parent || r->owner != owner_of(c.object()) || !r->has_shape)
        resolve(*r);
      else
        place(*r);
    }
  }
  flush_bodies();
}

// =============================================================================================
// [SECTION] Shapes and placement

bool PhysicsWorld::build_shape(ColliderRecord& r) {
  // The old shape is freed here, so the record must already be detached; otherwise the world or a
  // compound would be left pointing at it. resolve keeps to that order.
  r.shape.reset();
  r.mesh.reset();
  const ShapeParams& p = r.params;
  // Mirroring leaves boxes, spheres and capsules unchanged, so they use the size of the scale
  // alone. Meshes need its sign and read p.scale instead.
  const Vec3 s = glm::abs(p.scale);
  QueryShape& q = r.query;
  switch (p.kind) {
    case ShapeKind::box: {
      q.half = glm::abs(p.size) * 0.5f * s;
      auto box = std::make_unique<btBoxShape>(to_bt(q.half));
      // The margin lies inside the half extents, so it has to shrink with a thin box: a smallest
      // half extent of 0.05 gives 0.025, while one of 1 gives the usual 0.04.
      box->setMargin(std::min(0.04f, 0.5f * std::min({q.half.x, q.half.y, q.half.z})));
      r.shape = std::move(box);
      break;
    }
    case ShapeKind::sphere: {
      // A sphere cannot become an ellipsoid, so the largest axis counts: radius 0.5 at scale (1,
      // 2, 3) gives 1.5.
      q.radius = std::fabs(p.radius) * std::max({s.x, s.y, s.z});
      r.shape = std::make_unique<btSphereShape>(q.radius);
      break;
    }
    case ShapeKind::capsule: {
      // A direction other than 0, 1 or 2 falls back to the y axis.
      const int axis = p.direction < 0 || p.direction > 2 ? 1 : p.direction;
      float radial = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) radial = std::max(radial, s[i]);
      q.axis = axis;
      q.radius = std::fabs(p.radius) * radial;
      // Height counts from tip to tip, but Bullet wants the straight part without the caps. Radius
      // 0.5 and height 2 at unit scale leave a segment of 1. A height below the diameter is raised
      // to it, so the segment becomes 0 and the capsule a sphere, never a negative length.
      const float segment = std::max(std::fabs(p.height) * s[axis], 2 * q.radius) - 2 * q.radius;
      q.half_segment = 0.5f * segment;
      if (axis == 0)
        r.shape = std::make_unique<btCapsuleShapeX>(q.radius, segment);
      else if (axis == 2)
        r.shape = std::make_unique<btCapsuleShapeZ>(q.radius, segment);
      else
        r.shape = std::make_unique<btCapsuleShape>(q.radius, segment);
      break;
    }
    case ShapeKind::mesh: {
      const auto& mc = static_cast<const MeshCollider&>(*r.collider);
      r.mesh = mesh_shape(mc.mesh, mc.object().name);
      if (!r.mesh) return false;
      q.scale = p.scale;
      // A mesh flattened on one axis gets no shape, because the scaled wrapper works with the
      // inverse of the scale.
      if (glm::any(glm::lessThan(glm::abs(p.scale), Vec3{1e-6f}))) return false;
      // The wrapper lets differently scaled colliders share one tree. It points into r.mesh, so
      // the record has to keep both.
      if (p.scale != Vec3{1, 1, 1})
        r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(r.mesh->bvh.get(), to_bt(p.scale));
      break;
    }
  }
  return true;
}

std::shared_ptr<MeshShape> PhysicsWorld::mesh_shape(const std::shared_ptr<const TriangleMesh>& src, const std::string& name) {
  // A missing or empty mesh is an ordinary state and gives no shape without a message.
  if (!src || src->indices.empty()) return nullptr;
  // Copies of one template share their mesh; its tree is built once.
  if (auto it = mesh_cache_.find(src.get()); it != mesh_cache_.end())
    if (auto shared = it->second.lock()) return shared;
  const std::size_t nv = src->vertices.size();
  // Bullet reads the arrays without bounds checks, so one index past the vertices would make it
  // read foreign memory. The whole mesh is refused, not just the bad triangle.
  if (src->indices.size() % 3 != 0 ||
      std::any_of(src->indices.begin(), src->indices.end(), [&](std::uint32_t i) { return i >= nv; })) {
    log::error("Mesh collider on \"" + name + "\": its indices are not whole triangles of its vertices; it has no shape");
    return nullptr;
  }
  static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "mesh vertices are handed to the physics library as they are");
  auto m = std::make_shared<MeshShape>();
  // Bullet uses the vertex and index arrays in place, so the source must live as long as the tree.
  // Holding it also means that its address, the cache key, cannot pass to another mesh while this
  // entry is alive.
  m->source = src;
  // The library takes non-const pointers but only reads through them.
  m->arrays = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(src->indices.size() / 3), reinterpret_cast<int*>(const_cast<std::uint32_t*>(src->indices.data())),
      static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(nv),
      const_cast<btScalar*>(reinterpret_cast<const btScalar*>(src->vertices.data())), static_cast<int>(sizeof(Vec3)));
  m->bvh = std::make_unique<btBvhTriangleMeshShape>(m->arrays.get(), true);
  // The cache holds weak pointers and does not keep meshes alive; entries whose last collider is
  // gone are swept out whenever a new tree is built.
  std::erase_if(mesh_cache_, [](const auto& e) { return e.second.expired(); });
  mesh_cache_[src.get()] = m;
  return m;
}

btTransform PhysicsWorld::world_pose(ColliderRecord& r) {
  const Transform& t = r.collider->transform();
  // Collider centres are in local space, so transform_point turns them into world space. A mesh
  // has no centre and sits at the object's origin.
  const Vec3 pos = r.params.kind == ShapeKind::mesh ? t.position() : t.transform_point(r.params.center);
  const Quat rot = t.rotation();
  // Also moves the record's query shape, so that it and the Bullet shape get the same pose from
  // one call.
  r.query.set_pose(pos, rot);
  return to_bt(pos, rot);
}

void PhysicsWorld::place(ColliderRecord& r) {
  // Noted even when there is no shape, so that sync_all does not take the same movement for a new
  // one on every pass.
  r.seen_version = r.collider->transform().version();
  if (!r.has_shape) return;
  const btTransform pose = world_pose(r);
  if (r.body) {
    BodyRecord& b = *r.body;
    const Transform& bt = b.rb->transform();
    // The child's pose seen from the body, both taken from the scene transforms. The body's scale
    // plays no part, as it is already in the shape.
    const btTransform local = to_bt(bt.position(), bt.rotation()).inverse() * pose;
    // When a whole body moves, its children keep their place relative to it and differ only by
    // rounding. Skipping those avoids recomputing the compound's bounds each time.
    if (!near_transform(local, r.local)) {
      r.local = local;
      b.compound->updateChildTransform(r.child_index, local, true);
      touch_body(b);
    }
  } else if (r.object) {
    // The step does not refresh the bounds of a sleeping static object, so they are updated right
    // here.
    r.object->setWorldTransform(pose);
    changed();
    world.updateSingleAabb(r.object.get());
  }
}

void PhysicsWorld::detach(ColliderRecord& r) {
  if (r.body) {
    BodyRecord& b = *r.body;
    const int i = r.child_index;
    b.compound->removeChildShapeByIndex(i);
    // The compound moves its last child into the gap; our list follows suit.
    const auto slot = static_cast<std::size_t>(i);
    // With children A, B, C and A removed, C takes index 0 in both lists. They must stay in step,
    // because record_of uses Bullet's child index to look up the collider.
    b.children[slot] = b.children.back();
    b.children[slot]->child_index = i;
    b.children.pop_back();
    r.body = nullptr;
    // Set after the swap: if this record was the last child, the lines above have just written its
    // old index back.
    r.child_index = -1;
    b.mass_dirty = true;
    touch_body(b);
    // A kinematic body that loses its last shape leaves the world here.
    update_membership(b);
  }
  if (r.owner_body) {
    std::erase(r.owner_body->owned, &r);
    r.owner_body = nullptr;
  }
  if (r.mover >= 0) remove_mover(r.mover);
  if (r.object) {
    changed();
    // The world keeps a bare pointer, so the object is removed before it is freed.
    world.removeCollisionObject(r.object.get());
    r.object.reset();
  }
}

void PhysicsWorld::resolve(ColliderRecord& r) {
  // Everything is rebuilt from nothing, so the record must first leave its compound or the world;
  // build_shape then frees the shape that was in use there.
  detach(r);
  Collider& c = *r.collider;
  const Transform& t = c.transform();
  r.owner = owner_of(c.object());
  r.params = read_params(c, t.lossy_scale());
  r.layer = clamp_layer(c.object().layer);
  r.seen_parent = c.object().parent();
  r.seen_version = t.version();
  r.has_shape = build_shape(r);
  // The parameters, parent and version are already stored, so a collider without a shape is not
  // tried again on every sync, only when one of them changes or it is marked pending.
  if (!r.has_shape) return;
  const btTransform pose = world_pose(r);

  BodyRecord* body = r.owner ? of(*r.owner) : nullptr;
  // Solid primitives become children of their body's compound. A trigger cannot, because the flag
  // that turns off contact response belongs to a whole object; a mesh cannot, because Bullet's
  // triangle trees have no inertia and are not meant for dynamic bodies. Both get an object of
  // their own further down.
  if (body && !c.is_trigger && r.params.kind != ShapeKind::mesh) {
    const Transform& bt = body->rb->transform();
    r.local = to_bt(bt.position(), bt.rotation()).inverse() * pose;
    r.body = body;
    // Read before the child is added: addChildShape appends, so the current count is the index it
    // will get. The matching push_back keeps the children list parallel to the compound.
    r.child_index = body->compound->getNumChildShapes();
    body->compound->addChildShape(r.local, shape_of(r));
    body->children.push_back(&r);
    body->mass_dirty = true;
    touch_body(*body);
    update_membership(*body);
    return;
  }
  if (r.params.kind == ShapeKind::mesh && r.owner && !r.owner->is_kinematic())
    log::warning("Mesh collider on \"" + c.object().name + "\" is static: it does not move with its rigidbody");
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(shape_of(r));
  obj->setWorldTransform(pose);
  obj->setUserPointer(&r);
  obj->setUserIndex(static_cast<int>(Owner::collider));
  obj->setUserIndex2(r.layer);
  int flags = obj->getCollisionFlags();
  // Overlaps still produce contact points but push nothing; detect_triggers picks out its
  // manifolds by this same flag.
  if (c.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (r.owner) {
    // Below a rigidbody the object follows the scene transform, so it is kinematic rather than
    // static and belongs to the body groups.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.group = c.is_trigger ? kBodyTrigger : kBodySolid;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    r.group = c.is_trigger ? kStaticTrigger : kStaticSolid;
  }
  obj->setCollisionFlags(flags);
  changed();
  // Adding computes the bounds from the shape and pose, so both have to be set before this call.
  world.addCollisionObject(obj.get(), r.group, group_mask(r.group));
  // An object that follows a body must stay awake. A static one is put to sleep, which keeps the
  // step from refreshing its bounds; place does that when it moves.
  obj->forceActivationState(r.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  r.object = std::move(obj);
  if (body) {
    r.owner_body = body;
    body->owned.push_back(&r);
    // Watched from the start, as it moves along with its body. A shape without a body is watched
    // only after sync_all has seen it move.
    add_mover(&r, nullptr);
  }
}

// =============================================================================================
// [SECTION] Bodies

void PhysicsWorld::touch_body(BodyRecord& b) {
  // Changes to mass and bounds are gathered here and settled once in flush_bodies: adding ten
  // shapes to a body computes its inertia once, not ten times.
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
  // The field is stored as given, even when a substitute is used below, so that apply_settings
  // does not see a difference on every pass.
  b.mass = b.rb->mass;
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    // Setting zero mass makes Bullet mark the body as static, which is why that flag is cleared
    // again just below.
    body.setMassProps(0, btVector3(0, 0, 0));
    // Kinematic, not static: it must stay awake to meet triggers and push bodies.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    // Zero or a negative mass counts as 1, since zero would turn a dynamic body into a static one.
    const float mass = b.rb->mass > 0 ? b.rb->mass : 1.0f;
    // An empty compound offers no size to work from, so a tenth of the mass is used on each axis:
    // mass 2 gives 0.2. Left at zero, Bullet would treat the body as impossible to turn.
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
  // Constraints must not outlast the body's stay in the world; the dirty flag lets update_joints
  // build them again once it is back.
  drop_joints_of(b);
  changed();
  world.removeRigidBody(b.body.get());
  b.in_world = false;
  if (b.mover >= 0) remove_mover(b.mover);
}

void PhysicsWorld::add_body_to_world(BodyRecord& b) {
  // Mass comes first because it settles the static and kinematic flags, which addRigidBody looks
  // at when it sorts the body in.
  if (b.mass_dirty) update_mass(b);
  const Transform& t = b.rb->transform();
  const btTransform pose = to_bt(t.position(), t.rotation());
  b.body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the difference between these two poses;
  // setting both keeps an old position from turning into a sudden speed.
  b.body->setInterpolationWorldTransform(pose);
  b.seen_version = t.version();
  const int group = b.kinematic ? kBodySolid : kDynamic;
  b.body->setUserIndex2(b.layer);
  changed();
  world.addRigidBody(b.body.get(), group, group_mask(group));
  // Adding a body may give it the world's gravity, so the body's own setting is applied
  // afterwards.
  apply_gravity(b);
  if (b.kinematic) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Forced, because a plain state change is ignored while the body still carries
    // DISABLE_DEACTIVATION from a time as kinematic.
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
    b.body->setLinearVelocity(to_bt(b.rb->velocity_));
    b.body->setAngularVelocity(to_bt(b.rb->angular_velocity_));
  }
  b.in_world = true;
  if (b.mover < 0) add_mover(nullptr, &b);
  joints_dirty = true;
}

void PhysicsWorld::apply_gravity(BodyRecord& b) {
  btRigidBody& body = *b.body;
  b.use_gravity = b.rb->use_gravity;
  if (b.use_gravity) {
    // The flag only governs whether the world may assign its gravity to the body; the acceleration
    // in force is set separately, so each branch does both.
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::apply_settings(BodyRecord& b) {
  const Rigidbody& rb = *b.rb;
  // Each setting is compared with the value last applied, so calling this for every body on every
  // sync reaches Bullet only when something changed.
  if (rb.use_gravity != b.use_gravity) apply_gravity(b);
  if (rb.drag != b.drag || rb.angular_drag != b.angular_drag) {
    b.drag = rb.drag;
    b.angular_drag = rb.angular_drag;
    b.body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angular_drag, 0.0f, 1.0f));
  }
  // Six switches packed into one number make a single comparison enough: rotation uses 1, 2, 4 and
  // position 8, 16, 32. Freezing rotation x and z and position y gives 1 + 4 + 16 = 21.
  const unsigned freeze = (rb.freeze_rotation_x ? 1u : 0u) | (rb.freeze_rotation_y ? 2u : 0u) |
                          (rb.freeze_rotation_z ? 4u : 0u) | (rb.freeze_position_x ? 8u : 0u) |
                          (rb.freeze_position_y ? 16u : 0u) | (rb.freeze_position_z ? 32u : 0u);
  if (freeze != b.freeze) {
    b.freeze = freeze;
    // A factor of 0 cancels movement about that axis and 1 leaves it alone.
    b.body->setAngularFactor(btVector3(rb.freeze_rotation_x ? 0 : 1, rb.freeze_rotation_y ? 0 : 1, rb.freeze_rotation_z ? 0 : 1));
    b.body->setLinearFactor(btVector3(rb.freeze_position_x ? 0 : 1, rb.freeze_position_y ? 0 : 1, rb.freeze_position_z ? 0 : 1));
  }
  if (rb.mass != b.mass) b.mass_dirty = true;
  if (b.mass_dirty) update_mass(b);
}

void PhysicsWorld::set_kinematic(BodyRecord& b, bool on) {
  if (b.kinematic == on) return;
  if (b.in_world) {
    // Group and mask are fixed when a body is added, so switching means taking it out and adding
    // it again. The constraints have to go before the body.
    drop_joints_of(b);
    changed();
    world.removeRigidBody(b.body.get());
    b.in_world = false;
    if (b.mover >= 0) remove_mover(b.mover);
  }
  // Must be set before update_membership, which reads it to decide whether the body belongs in the
  // world and in which group.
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
}

// =============================================================================================
// [SECTION] Joints

void PhysicsWorld::drop_joints_of(BodyRecord& b) {
  // Only the constraint goes. The captured rest pose and the two body pointers stay, so a joint
  // that returns between the same bodies keeps the angles it was built with.
  for (auto& j : joints)
    if (j->constraint && (j->a == &b || j->b == &b)) {
      world.removeConstraint(j->constraint.get());
      j->constraint.reset();
    }
  joints_dirty = true;
}

BodyRecord* PhysicsWorld::joint_body(const RagdollJoint& j) const {
  // Looks at the joint's own object only, without climbing; a joint whose object has no registered
  // rigidbody stays without a constraint.
  for (auto& comp : j.object().components())
    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_.valid()) return of(*rb);
  return nullptr;
}

BodyRecord* PhysicsWorld::joint_target(const RagdollJoint& j) const {
  // A body named explicitly wins even if it is not registered: the result is then null and the
  // joint waits, rather than attaching to another one.
  if (j.connected_body) return of(*j.connected_body);
  const SceneObject* parent = j.object().parent();
  // The search starts at the parent, since starting at the object itself would find the joint's
  // own body.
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
  // The anchor is local to the joint's object; it goes to world space first and from there into
  // the space of body a.
  const btVector3 anchor = inv_now * to_bt(tj.transform_point(j.anchor));
  const Vec3 axis = glm::length(j.axis) > 1e-6f ? j.axis : Vec3{1, 0, 0};
  const btVector3 axis_a = inv_now.getBasis() * to_bt(tj.rotation() * axis);
  jr.frame_a = btTransform(basis_along(axis_a, j.kind == RagdollJoint::Kind::hinge), anchor);
  // The same joint frame seen from b in the rest pose, so both frames coincide there, wherever the
  // limbs are now. With a resting at (0, 1, 0), b at the origin, neither rotated, and an anchor at
  // (0, -0.5, 0) in a, frame_b sits at (0, 0.5, 0).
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
    // A constraint is tied to the two bodies it was built with, so it also goes when the joint now
    // finds a different one.
    if (jr.constraint && (!ok || a != jr.a || b != jr.b)) {
      world.removeConstraint(jr.constraint.get());
      jr.constraint.reset();
    }
    // The rest pose is taken once per pair of bodies; it is captured afresh only when one of them
    // has changed, even if the constraint cannot be built yet.
    if (a && b && a != b && (!jr.rest_known || a != jr.a || b != jr.b)) capture_rest(jr, *a, *b);
    jr.a = a;
    jr.b = b;
    if (!ok || jr.constraint) continue;
    compute_frames(jr, *a);
    const RagdollJoint& j = *jr.joint;
    if (j.kind == RagdollJoint::Kind::hinge) {
      auto hinge = std::make_unique<btHingeConstraint>(*a->body, *b->body, jr.frame_a, jr.frame_b);
      // The limits are sorted because Bullet reads a low limit above the high one as no limit at
      // all.
      hinge->setLimit(glm::radians(std::min(j.twist_low, j.twist_high)), glm::radians(std::max(j.twist_low, j.twist_high)));
      jr.constraint = std::move(hinge);
    } else {
      auto cone = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, jr.frame_a, jr.frame_b);
      const float swing = glm::radians(std::clamp(j.swing_limit, 0.0f, 180.0f));
      // The cone's twist limit is symmetric about the rest pose, so half the width of the range is
      // used: -20 to 70 degrees becomes 45 either way.
      cone->setLimit(swing, swing, glm::radians(0.5f * std::fabs(j.twist_high - j.twist_low)));
      jr.constraint = std::move(cone);
    }
    // Jointed limbs overlap at the joint; they must not push each other apart.
    world.addConstraint(jr.constraint.get(), true);
  }
}

// =============================================================================================
// [SECTION] Synchronisation and write-back

void PhysicsWorld::sync_all() {
  process_pending();
  // The broad phase's trees are built by insertion, which leaves them loose after a level has
  // been loaded; rebuild a tree whenever its leaf count has changed by a quarter.
  for (int i = 0; i < 2; ++i) {
    btDbvt& tree = broadphase.m_sets[i];
    const int seen = optimized_leaves_[i];
    // After 100 leaves at the last rebuild the next comes at a change of 25. The floor of 16 keeps
    // small trees from being rebuilt for a handful of objects.
    if (std::abs(tree.m_leaves - seen) >= std::max(16, seen / 4)) {
      // Reorganises the tree only: the records, and so the query grid, stay as they were.
      tree.optimizeTopDown();
      optimized_leaves_[i] = tree.m_leaves;
    }
  }
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    // Records, colliders and objects lie all over the heap: ask for them early.
    prefetch_records_ahead(colliders, i, [](const ColliderRecord& rec) { return rec.collider; });
    // What the pass reads beyond those first lines: the record's sync fields, and the transform.
    if (i + kPrefetchItems < colliders.size()) prefetch(&colliders[i + kPrefetchItems]->seen_version);
    if (i + kPrefetchObjects < colliders.size()) {
      const Transform& ahead = colliders[i + kPrefetchObjects]->collider->transform();
      prefetch(&ahead);
      prefetch(reinterpret_cast<const char*>(&ahead) + 64);
    }
    ColliderRecord& r = *colliders[i];
    const Collider& c = *r.collider;
    const Transform& t = c.transform();
    const SceneObject& obj = c.object();
    const bool moved = t.version() != r.seen_version;
    // Tested before the fields, because resolve reads those anyway and looks up the owner again
    // too.
    if (obj.parent() != r.seen_parent) {
      resolve(r);  // a new parent may bring a new rigidbody
      continue;
    }
    // The world scale is costly to work out and is read again only after the transform has
    // changed; otherwise the stored one stands in.
    const ShapeParams p = read_params(c, moved ? t.lossy_scale() : r.params.scale);
    if (!(p == r.params)) {
      resolve(r);
      continue;
    }
    if (moved) {
      place(r);
      // A static shape that moves once may well move again: queries keep an eye on it.
      if (r.mover < 0 && r.object) add_mover(&r, nullptr);
    }
    const int layer = clamp_layer(obj.layer);
    if (layer != r.layer) {
      r.layer = layer;
      // A child of a compound has no object of its own; there the layer of the body's object does
      // the filtering.
      if (r.object) {
        r.object->setUserIndex2(layer);
        // The filter is asked only when a pair is formed, so the existing pairs are dropped and
        // formed again under the new layer.
        if (btBroadphaseProxy* h = r.object->getBroadphaseHandle()) world.getPairCache()->cleanProxyFromPairs(h, &dispatcher);
      }
    }
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    prefetch_records_ahead(bodies, i, [](const BodyRecord& rec) { return rec.rb; });
    BodyRecord& b = *bodies[i];
    apply_settings(b);
    const int layer = clamp_layer(b.rb->object().layer);
    if (layer != b.layer) {
      b.layer = layer;
      b.body->setUserIndex2(layer);
      if (btBroadphaseProxy* h = b.body->getBroadphaseHandle()) world.getPairCache()->cleanProxyFromPairs(h, &dispatcher);
    }
    sync_body(b);
  }
  flush_bodies();
  // Comes last, as a constraint needs both bodies in the world and the passes above may have moved
  // bodies in or out.
  update_joints();
}

void PhysicsWorld::sync_body(BodyRecord& b) {
  const Transform& t = b.rb->transform();
  // write_back records the version after its own writes, so a difference here means that something
  // else moved the object.
  if (t.version() == b.seen_version) return;
  b.seen_version = t.version();
  if (b.in_world) {
    const btTransform pose = to_bt(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    if (!b.kinematic) {
      // Moved by hand: the body carries on from there.
      b.body->setInterpolationWorldTransform(pose);
      // A sleeping body would otherwise hang where it was put instead of falling.
      b.body->activate(true);
    }
    touch_body(b);
  }
  for (ColliderRecord* r : b.children)
    if (r->collider->transform().version() != r->seen_version) place(*r);
}

// The cheap pass between full syncs: it looks at the watched transforms only. Changed fields,
// parents and layers, and the first move of a static shape, wait for sync_all.
void PhysicsWorld::quick_sync() {
  process_pending();
  bool any = false;
  for (std::size_t i = 0; i < movers.size(); ++i) {
    // The reference stays valid through the loop, because neither sync_body nor place adds or
    // removes movers.
    Mover& m = movers[i];
    const std::uint64_t v = m.transform->version();
    if (v == m.seen) continue;
    m.seen = v;
    any = true;
    if (m.body)
      sync_body(*m.body);
    else if (m.collider->seen_version != v)
      place(*m.collider);
  }
  if (any) flush_bodies();
}

void PhysicsWorld::add_mover(ColliderRecord* c, BodyRecord* b) {
  // Exactly one of c and b must be set. The transform's address is stored directly, so the scan in
  // quick_sync reaches the version without going through the record.
  const Transform& t = c ? c->collider->transform() : b->rb->transform();
  const int index = static_cast<int>(movers.size());
  movers.push_back({&t, t.version(), c, b});
  (c ? c->mover : b->mover) = index;
}

void PhysicsWorld::remove_mover(int index) {
  const auto i = static_cast<std::size_t>(index);
  // The last mover fills the gap, and the record it belongs to is told its new index. The removed
  // one's index is set to -1 first.
  Mover& gone = movers[i];
  (gone.collider ? gone.collider->mover : gone.body->mover) = -1;
  if (i + 1 != movers.size()) {
    movers[i] = movers.back();
    Mover& moved = movers[i];
    (moved.collider ? moved.collider->mover : moved.body->mover) = index;
  }
  movers.pop_back();
}

void PhysicsWorld::write_back() {
  if (write_order_dirty) {
    write_order.clear();
    for (auto& b : bodies) write_order.push_back(b.get());
    std::stable_sort(write_order.begin(), write_order.end(),
                     [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    write_order_dirty = false;
  }
  // Parents go first, so that a child lands where its own body put it.
  written_.clear();
  for (BodyRecord* b : write_order) {
    // Kinematic bodies follow their transforms, so writing them back would run the wrong way.
    if (!b->in_world || b->kinematic) continue;
    Transform& t = b->rb->transform();
    // A sleeping body still writes when a parent's write has just moved its object.
    if (!b->body->isActive() && t.version() == b->seen_version) continue;
    const btTransform& pose = b->body->getWorldTransform();
    t.set_position_and_rotation(to_vec(pose.getOrigin()), to_quat(pose.getRotation()));
    // Keeps sync_body from taking this write for a move by hand, which would wake the body.
    b->seen_version = t.version();
    changed();
    world.updateSingleAabb(b->body.get());
    written_.push_back(b);
  }
  for (BodyRecord* b : written_)
    for (ColliderRecord* r : b->children) {
      // The colliders' query poses come from the simulated body and the stored offset, so nothing
      // has to be resolved. Noting the new version spares sync_all from placing them again.
      const btTransform pose = b->body->getWorldTransform() * r->local;
      r->query.set_pose(to_vec(pose.getOrigin()), to_quat(pose.getRotation()));
      r->seen_version = r->collider->transform().version();
    }
}

// =============================================================================================
// [SECTION] Triggers

ColliderRecord* PhysicsWorld::record_of(const btCollisionObject* obj, int child) const {
  switch (static_cast<Owner>(obj->getUserIndex())) {
    case Owner::collider: return static_cast<ColliderRecord*>(obj->getUserPointer());
    case Owner::body: {
      const auto* b = static_cast<const BodyRecord*>(obj->getUserPointer());
      // A missing or out-of-range child index falls back to the first shape, and a body without
      // shapes gives null, so callers must check the result.
      if (child < 0 || static_cast<std::size_t>(child) >= b->children.size()) return b->children.empty() ? nullptr : b->children[0];
      return b->children[static_cast<std::size_t>(child)];
    }
    case Owner::none: break;
  }
  return nullptr;
}

namespace {

void notify(Collider& self, Collider& other, bool enter) {
  SceneObject* objects[2] = {&self.object(), nullptr};
  // The rigidbody's object hears of it as well as the collider's own. When both are the same
  // object it is listed once, so its listeners are not called twice.
  if (Rigidbody* rb = self.attached_rigidbody(); rb && &rb->object() != objects[0]) objects[1] = &rb->object();
  for (SceneObject* obj : objects) {
    if (!obj) continue;
    // A listener may add components; walk by index.
    for (std::size_t i = 0; i < obj->components().size(); ++i) {
      Component* comp = obj->components()[i].get();
      if (!comp->is_active_and_enabled()) continue;
      if (auto* l = dynamic_cast<TriggerListener*>(comp)) {
        if (enter)
          l->on_trigger_enter(other);
        else
          l->on_trigger_exit(other);
      }
    }
  }
}

}  // namespace

void PhysicsWorld::detect_triggers() {
  scratch_pairs.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // At least one side has to be a trigger; ordinary solid contacts are left out.
    if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet keeps contact points for shapes that are near but still apart; those have a
      // positive distance and do not count as touching.
      if (pt.getDistance() > 0) continue;
      ColliderRecord* a = record_of(o0, pt.m_index0);
      ColliderRecord* b = record_of(o1, pt.m_index1);
      if (!a || !b || a == b) continue;
      // Ordered by address, so that (a, b) and (b, a) are the same pair. Several contact points
      // between two shapes then collapse to one entry after sorting.
      if (b < a) std::swap(a, b);
      scratch_pairs.push_back({a, b});
    }
  }
  std::sort(scratch_pairs.begin(), scratch_pairs.end());
  scratch_pairs.erase(std::unique(scratch_pairs.begin(), scratch_pairs.end()), scratch_pairs.end());

  events_.clear();
  auto event = [&](const TriggerPair& p, bool enter) {
    // Events carry the components and their serials, not the records, because a listener may cause
    // a record to be freed before its event comes up.
    events_.push_back({p.a->collider, p.a->serial, p.b->collider, p.b->serial, enter});
  };
  std::size_t i = 0, j = 0;
  // Both lists are sorted, so one merge finds the differences. If A and B were touching and now B
  // and C are, A gives an exit, C an enter, and B nothing.
  while (i < scratch_pairs.size() || j < touching.size()) {
    if (j == touching.size() || (i < scratch_pairs.size() && scratch_pairs[i] < touching[j])) {
      event(scratch_pairs[i++], true);
    } else if (i == scratch_pairs.size() || touching[j] < scratch_pairs[i]) {
      event(touching[j++], false);
    } else {
      ++i;
      ++j;
    }
  }
  // Swapped before the listeners run, so that a collider removed by one of them is taken out of
  // the list the next pass compares against.
  touching.swap(scratch_pairs);

  // Listeners may disable or re-shape colliders; a collider gone since is skipped.
  auto alive = [&](Collider* c, std::uint64_t serial) {
    // A collider taken out and added again has a new record with a new serial, so an event meant
    // for the old one is dropped.
    const ColliderRecord* r = of(*c);
    return r && r->serial == serial;
  };
  for (std::size_t e = 0; e < events_.size(); ++e) {
    const Event ev = events_[e];
    if (!alive(ev.a, ev.serial_a) || !alive(ev.b, ev.serial_b)) continue;
    notify(*ev.a, *ev.b, ev.enter);
    // Checked again, because the first side's listeners may have removed either collider.
    if (!alive(ev.a, ev.serial_a) || !alive(ev.b, ev.serial_b)) continue;
    notify(*ev.b, *ev.a, ev.enter);
  }
}

}  // namespace engine::detail
