// The per-frame synchronisation of the records with their objects' transforms and fields, and
// writing dynamic bodies back to their objects after a step.
#include "engine/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/detail/world_parts.h"
#include "engine/util/prefetch.h"

namespace engine::detail {

void PhysicsWorld::sync_all() {
  process_pending();
  for (BodyRecord* b : joined) b->fresh = false;
  joined.clear();
  // The broad phase's trees are built by insertion, which leaves them loose after a level has
  // been loaded; rebuild a tree whenever its leaf count has changed by a quarter.
  for (int i = 0; i < 2; ++i) {
    btDbvt& tree = broadphase.m_sets[i];
    const int seen = optimized_leaves_[i];
    if (std::abs(tree.m_leaves - seen) >= std::max(16, seen / 4)) {
      // Reorganises the tree only: the records, and so the query grid, stay as they were.
      // Split down to 16 leaves, then paired bottom-up: that last step costs the cube of its
      // leaves, and at the library's 128 it took 3 ms of every mission's first frame.
      tree.optimizeTopDown(16);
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
    if (obj.parent() != r.seen_parent) {
      resolve(r);  // a new parent may bring a new rigidbody
      continue;
    }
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
      if (r.object) {
        r.object->setUserIndex2(layer);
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
  update_joints();
}

void PhysicsWorld::sync_body(BodyRecord& b) {
  const Transform& t = b.rb->transform();
  if (t.version() == b.seen_version) return;
  b.seen_version = t.version();
  if (b.in_world) {
    const btTransform pose = to_bt(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    if (!b.kinematic) {
      // Moved by hand: the body carries on from there.
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
    }
    touch_body(b);
  }
  for (ColliderRecord* r : b.children)
    if (r->collider->transform().version() != r->seen_version) place(*r);
}

void PhysicsWorld::quick_sync() {
  process_pending();
  bool any = false;
  for (std::size_t i = 0; i < movers.size(); ++i) {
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

void PhysicsWorld::sync_joined() {
  process_pending();
  if (joined.empty()) return;
  // Once: a crowd of copies made in one go is placed before anything asks, and each later
  // query would otherwise read every one of them again.
  for (BodyRecord* b : joined) {
    b->fresh = false;
    sync_body(*b);
  }
  joined.clear();
  flush_bodies();
}

void PhysicsWorld::add_mover(ColliderRecord* c, BodyRecord* b) {
  const Transform& t = c ? c->collider->transform() : b->rb->transform();
  const int index = static_cast<int>(movers.size());
  movers.push_back({&t, t.version(), c, b});
  (c ? c->mover : b->mover) = index;
}

void PhysicsWorld::remove_mover(int index) {
  const auto i = static_cast<std::size_t>(index);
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
    if (!b->in_world || b->kinematic) continue;
    Transform& t = b->rb->transform();
    // A sleeping body still writes when a parent's write has just moved its object.
    if (!b->body->isActive() && t.version() == b->seen_version) continue;
    const btTransform& pose = b->body->getWorldTransform();
    t.set_position_and_rotation(to_vec(pose.getOrigin()), to_quat(pose.getRotation()));
    b->seen_version = t.version();
    changed();
    world.updateSingleAabb(b->body.get());
    written_.push_back(b);
  }
  for (BodyRecord* b : written_)
    for (ColliderRecord* r : b->children) {
      const btTransform pose = b->body->getWorldTransform() * r->local;
      r->query.set_pose(to_vec(pose.getOrigin()), to_quat(pose.getRotation()));
      r->seen_version = r->collider->transform().version();
    }
}

}  // namespace engine::detail
