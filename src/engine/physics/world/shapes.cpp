// Building a collider's Bullet shape from its fields, placing it in the world, and moving it
// between standing alone and being part of a body.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/detail/world_parts.h"
#include "engine/util/log.h"

namespace engine::detail {

namespace {

// An unscaled mesh has no shape of its own and hands out the tree it may share with other
// colliders; a scaled one has a wrapper in r.shape, which must win. The record keeps its hold on
// the result, and null means it has neither.
btCollisionShape* shape_of(const ColliderRecord& r) {
  if (r.shape) return r.shape.get();
  return r.mesh ? r.mesh->bvh.get() : nullptr;
}

// The first threshold is on the squared length, so origins may differ by about 1e-5. The dot
// product is taken as absolute because q and -q are the same rotation.
bool near_transform(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  return std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

}  // namespace

bool PhysicsWorld::build_shape(ColliderRecord& r) {
  // A scaled wrapper points at the mesh's tree, so it is dropped before the mesh is let go.
  r.shape.reset();
  r.mesh.reset();
  const ShapeParams& p = r.params;
  const Vec3 s = glm::abs(p.scale);
  QueryShape& q = r.query;
  switch (p.kind) {
    case ShapeKind::box: {
      q.half = glm::abs(p.size) * 0.5f * s;
      auto box = std::make_unique<btBoxShape>(to_bt(q.half));
      // Bullet's margin lies inside the box, so a thin box needs a smaller one: a thinnest side of
      // 0.1 has a half extent of 0.05 and gets 0.025 instead of 0.04.
      box->setMargin(std::min(0.04f, 0.5f * std::min({q.half.x, q.half.y, q.half.z})));
      r.shape = std::move(box);
      break;
    }
    case ShapeKind::sphere: {
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      q.radius = std::fabs(p.radius) * std::max({s.x, s.y, s.z});
      r.shape = std::make_unique<btSphereShape>(q.radius);
      break;
    }
    case ShapeKind::capsule: {
      const int axis = p.direction < 0 || p.direction > 2 ? 1 : p.direction;
      float radial = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) radial = std::max(radial, s[i]);
      q.axis = axis;
      q.radius = std::fabs(p.radius) * radial;
      // Bullet wants the length between the cap centres, not the full height. Height 2 with radius
      // 0.5 gives 2 - 1 = 1; height 0.5 is first raised to 1 and gives 0, which is a sphere, so
      // the length cannot go negative.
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
      // A flattened mesh counts as having no shape although r.mesh is already set, so callers must
      // go by the returned flag and not by shape_of.
      if (glm::any(glm::lessThan(glm::abs(p.scale), Vec3{1e-6f}))) return false;
      if (p.scale != Vec3{1, 1, 1})
        r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(r.mesh->bvh.get(), to_bt(p.scale));
      break;
    }
  }
  return true;
}

std::shared_ptr<MeshShape> PhysicsWorld::mesh_shape(const std::shared_ptr<const TriangleMesh>& src, const std::string& name) {
  if (!src || src->indices.empty()) return nullptr;
  // Copies of one template share their mesh; its tree is built once.
  if (auto it = mesh_cache_.find(src.get()); it != mesh_cache_.end())
    if (auto shared = it->second.lock()) return shared;
  const std::size_t nv = src->vertices.size();
  if (src->indices.size() % 3 != 0 ||
      std::any_of(src->indices.begin(), src->indices.end(), [&](std::uint32_t i) { return i >= nv; })) {
    log::error("Mesh collider on \"" + name + "\": its indices are not whole triangles of its vertices; it has no shape");
    return nullptr;
  }
  static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "mesh vertices are handed to the physics library as they are");
  auto m = std::make_shared<MeshShape>();
  // Bullet's arrays point into the source's buffers instead of copying them, so the source has to
  // outlive the tree.
  m->source = src;
  // The library takes non-const pointers but only reads through them.
  m->arrays = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(src->indices.size() / 3), reinterpret_cast<int*>(const_cast<std::uint32_t*>(src->indices.data())),
      static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(nv),
      const_cast<btScalar*>(reinterpret_cast<const btScalar*>(src->vertices.data())), static_cast<int>(sizeof(Vec3)));
  m->bvh = std::make_unique<btBvhTriangleMeshShape>(m->arrays.get(), true);
  std::erase_if(mesh_cache_, [](const auto& e) { return e.second.expired(); });
  mesh_cache_[src.get()] = m;
  return m;
}

// Besides returning the pose, this stores it in r.query, so the query shape moves along with the
// Bullet one. Scale is left out because build_shape has already worked it into the dimensions.
btTransform PhysicsWorld::world_pose(ColliderRecord& r) {
  const Transform& t = r.collider->transform();
  const Vec3 pos = r.params.kind == ShapeKind::mesh ? t.position() : t.transform_point(r.params.center);
  const Quat rot = t.rotation();
  r.query.set_pose(pos, rot);
  return to_bt(pos, rot);
}

void PhysicsWorld::place(ColliderRecord& r) {
  // Noted even without a shape, or sync_all would take the collider for moved on every pass.
  r.seen_version = r.collider->transform().version();
  if (!r.has_shape) return;
  const btTransform pose = world_pose(r);
  if (r.body) {
    BodyRecord& b = *r.body;
    const Transform& bt = b.rb->transform();
    const btTransform local = to_bt(bt.position(), bt.rotation()).inverse() * pose;
    // A collider carried along by its body keeps its local pose, and the compound is left alone.
    // The comparison is with the pose last applied, so slow drift still gets through once it adds
    // up.
    if (!near_transform(local, r.local)) {
      r.local = local;
      b.compound->updateChildTransform(r.child_index, local, true);
      touch_body(b);
    }
  } else if (r.object) {
    r.object->setWorldTransform(pose);
    changed();
    // The constructor turned off the refresh of all bounds at every step, so an object moved here
    // has to renew its own.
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
    // Removing A from A, B, C leaves C, B, and C takes index 0.
    b.children[slot] = b.children.back();
    b.children[slot]->child_index = i;
    b.children.pop_back();
    r.body = nullptr;
    // If r was itself the last child, the swap above has just written i into it again, so this
    // reset has to come after.
    r.child_index = -1;
    b.mass_dirty = true;
    touch_body(b);
    update_membership(b);
  }
  if (r.owner_body) {
    std::erase(r.owner_body->owned, &r);
    r.owner_body = nullptr;
  }
  if (r.mover >= 0) remove_mover(r.mover);
  if (r.object) {
    changed();
    world.removeCollisionObject(r.object.get());
    r.object.reset();
  }
}

void PhysicsWorld::resolve(ColliderRecord& r) {
  // Comes first because it finds the old body, slot and object through fields that are overwritten
  // below.
  detach(r);
  Collider& c = *r.collider;
  const Transform& t = c.transform();
  r.owner = owner_of(c.object());
  r.params = read_params(c, t.lossy_scale());
  r.layer = clamp_layer(c.object().layer);
  r.seen_parent = c.object().parent();
  // Recorded before the early return, so a collider without a shape is not rebuilt until something
  // about it changes.
  r.seen_version = t.version();
  r.has_shape = build_shape(r);
  if (!r.has_shape) return;
  const btTransform pose = world_pose(r);

  BodyRecord* body = r.owner ? of(*r.owner) : nullptr;
  // Solid primitives join the body's compound. A trigger cannot, since the no-response flag
  // belongs to a whole collision object, and a mesh also gets an object of its own.
  if (body && !c.is_trigger && r.params.kind != ShapeKind::mesh) {
    const Transform& bt = body->rb->transform();
    r.local = to_bt(bt.position(), bt.rotation()).inverse() * pose;
    r.body = body;
    // Taken before the child is added, the count is the new child's index. The compound and
    // body->children must keep the same order, because record_of turns a child index back into a
    // record.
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
  // PairFilter reads the layer from here, so it is set before the object enters the world.
  obj->setUserIndex2(r.layer);
  int flags = obj->getCollisionFlags();
  if (c.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (r.owner) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.group = c.is_trigger ? kBodyTrigger : kBodySolid;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    r.group = c.is_trigger ? kStaticTrigger : kStaticSolid;
  }
  obj->setCollisionFlags(flags);
  changed();
  world.addCollisionObject(obj.get(), r.group, group_mask(r.group));
  // Bullet skips a pair when both sides are inactive, so a collider with a rigidbody stays awake
  // to meet sleeping or static ones.
  obj->forceActivationState(r.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  r.object = std::move(obj);
  if (body) {
    r.owner_body = body;
    body->owned.push_back(&r);
    // As a mover it is also placed by quick_sync, between full passes; detach undoes both this and
    // the entry in owned.
    add_mover(&r, nullptr);
  }
}

}  // namespace engine::detail
