// Scene queries: the query grid (a copy of the records that stand still for a while) or else the
// broad phase of the Bullet world picks candidates, and the exact tests of shape_tests.h decide.
// Nothing here allocates once the scratch lists have grown.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/physics/detail/query_grid.h"
#include "engine/physics/detail/shape_tests.h"
#include "engine/physics/physics.h"
#include "engine/util/prefetch.h"

namespace engine {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Owner;
using detail::PhysicsWorld;
using detail::RayHit;
using detail::to_bt;
using detail::to_vec;

namespace {

// --- broad phase ----------------------------------------------------------------------------




using detail::make_slab;
using detail::QueryGrid;
using detail::RaySlab;

inline bool ray_meets_box(const RaySlab& s, const btDbvtVolume& v, float reach, float& enter) {
  return detail::ray_meets_box(s, to_vec(v.Mins()), to_vec(v.Maxs()), reach, enter);
}

// The records a Bullet object carries: itself, or the children of a body.
template <class Fn>
void for_each_record(const btCollisionObject* obj, Fn&& fn) {
  switch (static_cast<Owner>(obj->getUserIndex())) {
    case Owner::collider: fn(*static_cast<ColliderRecord*>(obj->getUserPointer())); break;
    case Owner::body:
      for (ColliderRecord* r : static_cast<BodyRecord*>(obj->getUserPointer())->children) fn(*r);
      break;
    case Owner::none: break;
  }
}

// Visits the records whose bounds the ray meets within `reach`, which the visitor may shorten
// as it finds nearer hits; nearer boxes are opened first so that it can.
template <class Visit>
void walk_ray(PhysicsWorld& w, Vec3 o, Vec3 d, float& reach, Visit&& visit) {
  const RaySlab slab = make_slab(o, d);
  auto& stack = w.ray_stack;
  // Bullet keeps moving and resting objects in two trees. The shortened reach carries over, so a
  // hit in the first prunes the second.
  for (btDbvt& tree : w.broadphase.m_sets) {
    float enter = 0;
    if (!tree.m_root || !ray_meets_box(slab, tree.m_root->volume, reach, enter)) continue;
    stack.clear();
    const btDbvtNode* n = tree.m_root;
    // Descend toward the nearer child at once; the farther one waits on the stack.
    for (;;) {
      if (n->isleaf()) {
        // A body's leaf covers all its children, so the visitor also gets records whose own bounds
        // the ray may miss and must test each one itself.
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        for_each_record(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                        [&](const ColliderRecord& r) { visit(r, reach); });
        n = nullptr;
      } else {
        float ta = 0, tb = 0;
        const btDbvtNode* a = n->childs[0];
        const btDbvtNode* b = n->childs[1];
        const bool ha = ray_meets_box(slab, a->volume, reach, ta);
        const bool hb = ray_meets_box(slab, b->volume, reach, tb);
        if (ha && hb) {
          if (tb < ta) {
            std::swap(a, b);
            std::swap(ta, tb);
          }
          // The entry distance is stored with the node so that it can be checked again when
          // popped, against a reach that may have shrunk: after a hit at 4, a box entered at 6 is
          // dropped unopened.
          stack.push_back({b, tb});
          n = a;
        } else {
          n = ha ? a : hb ? b : nullptr;
        }
      }
      while (!n && !stack.empty()) {
        const PhysicsWorld::RayNode next = stack.back();
        stack.pop_back();
        if (next.enter <= reach) n = next.node;  // else a nearer hit was found since
      }
      if (!n) break;
    }
  }
}

// The object comes from the record itself, so its load need not wait for the collider's.
bool accepts(const ColliderRecord& r, LayerMask mask, bool triggers) {
  // Records without a shape are refused first, because the exact tests read shape data without
  // checking for it.
  return r.has_shape && layers::in_mask(r.holder->layer, mask) && (triggers || !r.collider->is_trigger);
}

// The same, from the grid's copy, reading nothing else (the grid holds only shaped records).
bool accepts(const QueryGrid::Record& e, LayerMask mask, bool triggers) {
  return layers::in_mask(e.layer, mask) && (triggers || !e.trigger);
}






// Visits the records whose bounds overlap the box: from the grid, `copy(entry)` with the grid's
// entries (each once); else `tree(record)` from the trees.
template <class Copy, class Tree>
void walk_box(PhysicsWorld& w, Vec3 lo, Vec3 hi, Copy&& copy, Tree&& tree) {
  if (w.grid_current()) {
    w.grid.walk_box(lo, hi, copy);
    return;
  }
  const btDbvtVolume box = btDbvtVolume::FromMM(to_bt(lo), to_bt(hi));
  for (btDbvt& t : w.broadphase.m_sets) {
    if (!t.m_root) continue;
    // The stack belongs to the world and is reused, so a visitor must not start another box walk
    // over the same world: that would clear the nodes still waiting here.
    w.stack.clear();
    w.stack.push_back(t.m_root);
    while (!w.stack.empty()) {
      const btDbvtNode* n = w.stack.back();
      w.stack.pop_back();
      if (!Intersect(n->volume, box)) continue;
      if (n->isinternal()) {
        w.stack.push_back(n->childs[0]);
        w.stack.push_back(n->childs[1]);
      } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        for_each_record(static_cast<const btCollisionObject*>(proxy->m_clientObject), tree);
      }
    }
  }
}

// --- exact ray tests --------------------------------------------------------------------------

class MeshRay : public btTriangleCallback {
 public:
  // Here d is the whole segment, not a unit vector, so the t that ray_triangle returns is a
  // fraction of it. That is why best starts at 1, the far end, and shrinks with each nearer
  // triangle.
  MeshRay(Vec3 o, Vec3 d) : o_(o), d_(d) {}
  void processTriangle(btVector3* tri, int, int) override {
    RayHit h;
    if (detail::ray_triangle(o_, d_, best, to_vec(tri[0]), to_vec(tri[1]), to_vec(tri[2]), h)) {
      best = h.t;
      normal = h.normal;
      found = true;
    }
  }
  float best = 1;  // fraction of the segment
  Vec3 normal{0, 1, 0};
  bool found = false;

 private:
  Vec3 o_, d_;
};

// Tests one record in the frame where its shape is simplest: spheres and capsules in world space,
// boxes in their own rotated frame, meshes in their unscaled one. The direction must be of unit
// length, and reach must be finite for meshes. Whichever frame is used, hit.t comes back as a
// world distance along d.
bool ray_record(const ColliderRecord& r, Vec3 o, Vec3 d, float reach, RayHit& hit) {
  const detail::QueryShape& q = r.query;
  switch (r.params.kind) {
    case ShapeKind::sphere: return detail::ray_sphere(o, d, reach, q.position, q.radius, hit);
    case ShapeKind::box: {
      // For a unit quaternion the conjugate is the inverse. Turning the ray does not stretch it,
      // so t needs no conversion and only the normal is turned back.
      const Quat inv = glm::conjugate(q.rotation);
      if (!detail::ray_box(inv * (o - q.position), inv * d, reach, q.half, hit)) return false;
      hit.normal = q.rotation * hit.normal;
      return true;
    }
    case ShapeKind::capsule: return detail::ray_capsule(o, d, reach, q.seg_a, q.seg_b, q.radius, hit);
    case ShapeKind::mesh: {
      // In the mesh's own unscaled frame a point of the segment keeps its fraction.
      const Quat inv = glm::conjugate(q.rotation);
      // With scale 2, a mesh at the origin and a ray from x = -10 along +x with reach 20, the
      // local segment runs from -5 to 5. A face at local x = -1 is met at fraction 0.4, so t is 8
      // and the hit lies at world x = -2.
      const Vec3 from = (inv * (o - q.position)) / q.scale;
      const Vec3 to = (inv * (o + d * reach - q.position)) / q.scale;
      MeshRay cb(from, to - from);
      r.mesh->bvh->performRaycast(&cb, to_bt(from), to_bt(to));
      if (!cb.found) return false;
      hit.t = cb.best * reach;
      // Normals divide by the scale where points multiply by it, or they would tilt off the
      // surface: under scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before
      // normalising.
      Vec3 n = q.rotation * glm::normalize(cb.normal / q.scale);
      if (glm::dot(n, d) > 0) n = -n;
      hit.normal = n;
      return true;
    }
  }
  return false;
}

// --- exact sphere tests -------------------------------------------------------------------------

class MeshSphere : public btTriangleCallback {
 public:
  MeshSphere(const detail::QueryShape& q, Vec3 c, float r) : q_(q), c_(c), r2_(r * r) {}
  void processTriangle(btVector3* tri, int, int) override {
    if (touching) return;
    Vec3 v[3];
    // Vertices are brought to world space, where the sphere is still round; under an uneven scale
    // it would be an ellipsoid in the mesh's frame.
    for (int i = 0; i < 3; ++i) v[i] = q_.position + q_.rotation * (to_vec(tri[i]) * q_.scale);
    const Vec3 p = detail::closest_point_on_triangle(c_, v[0], v[1], v[2]);
    const Vec3 e = p - c_;
    touching = glm::dot(e, e) <= r2_;
  }
  bool touching = false;

 private:
  const detail::QueryShape& q_;
  Vec3 c_;
  float r2_;
};

// Equality counts as touching: spheres of radius 1 and 2 with centres 3 apart touch, as 9 <= 9. A
// mesh is only its triangles, so a sphere floating within a closed one touches nothing.
bool sphere_touches(const ColliderRecord& r, Vec3 c, float radius) {
  const detail::QueryShape& q = r.query;
  switch (r.params.kind) {
    case ShapeKind::sphere: {
      const Vec3 e = c - q.position;
      const float reach = radius + q.radius;
      return glm::dot(e, e) <= reach * reach;
    }
    case ShapeKind::box:
      return detail::sq_distance_point_box(glm::conjugate(q.rotation) * (c - q.position), q.half) <= radius * radius;
    case ShapeKind::capsule: {
      const float reach = radius + q.radius;
      return detail::sq_distance_point_segment(c, q.seg_a, q.seg_b) <= reach * reach;
    }
    case ShapeKind::mesh: {
      const Vec3 local = (glm::conjugate(q.rotation) * (c - q.position)) / q.scale;
      // Radius 1 under scale (2, 0.5, 1) gives half extents (0.5, 2, 1), the box round the
      // ellipsoid the sphere becomes. Without abs, a mirrored scale would put the low corner above
      // the high one.
      const Vec3 ext = Vec3{radius} / glm::abs(q.scale);
      MeshSphere cb(q, c, radius);
      r.mesh->bvh->processAllTriangles(&cb, to_bt(local - ext), to_bt(local + ext));
      return cb.touching;
    }
  }
  return false;
}

RaycastHit make_hit(const ColliderRecord& r, Vec3 o, Vec3 d, const RayHit& h) {
  RaycastHit hit;
  hit.collider = r.collider;
  hit.object = &r.collider->object();
  hit.rigidbody = r.owner;
  hit.rigidbody_object = r.owner ? &r.owner->object() : nullptr;
  hit.point = o + d * h.t;
  hit.normal = h.normal;
  hit.distance = h.t;
  return hit;
}

// How far an unlimited ray must go to leave every object's bounds.
float reach_of_world(PhysicsWorld& w, Vec3 o) {
  // Callers need a finite reach because mesh tests and sweeps compute an end point, and infinity
  // times a zero component of the direction is NaN. An empty world gives 0.
  float reach = 0;
  for (btDbvt& tree : w.broadphase.m_sets) {
    if (!tree.m_root) continue;
    const Vec3 lo = to_vec(tree.m_root->volume.Mins()), hi = to_vec(tree.m_root->volume.Maxs());
    // Per axis this is the distance to the farther side: for bounds -4..2, -3..3 and 0..0 seen
    // from the origin it is (4, 3, 0), length 5, so the reach becomes 6 with the margin of 1.
    const Vec3 far = glm::max(glm::abs(lo - o), glm::abs(hi - o));
    reach = std::max(reach, glm::length(far) + 1.0f);
  }
  return reach;
}

bool valid_ray(Vec3 o, Vec3& d, float& max_distance) {
  const float len = glm::length(d);
  // The negated comparisons also refuse NaN, which fails every ordering test. An infinite
  // max_distance passes, and the callers replace it.
  if (!(len > 1e-12f) || !std::isfinite(len) || !(max_distance >= 0) || glm::any(glm::isnan(o))) return false;
  d /= len;
  return true;
}

}  // namespace




// =============================================================================================

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask,
                                           TriggerQuery triggers) {
  PhysicsWorld& w = *world_;
  // Has to come before reach_of_world, which reads the tree bounds that this brings up to date.
  refresh_for_query();
  if (!valid_ray(origin, direction, max_distance)) return std::nullopt;
  float reach = std::isinf(max_distance) ? reach_of_world(w, origin) : max_distance;
  const bool with_triggers = use_triggers(triggers);
  const ColliderRecord* best = nullptr;
  RayHit best_hit;
  // Shortening limit to the new hit makes the result the nearest one: the walk can skip bounds
  // that begin beyond it, and later exact tests get the smaller reach.
  auto hit = [&](const ColliderRecord& r, float& limit) {
    RayHit h;
    if (ray_record(r, origin, direction, limit, h)) {
      best = &r;
      best_hit = h;
      limit = h.t;
    }
  };
  // The grid serves only rays up to kRayReach, and only while it is current; otherwise the trees
  // answer. Either way the exact test runs on the record itself, not on the grid's copy.
  if (reach <= QueryGrid::kRayReach && w.grid_current())
    w.grid.walk_ray(origin, direction, reach, [&](const QueryGrid::Record& r, float& limit) {
      if (accepts(r, mask, with_triggers)) hit(*r.record, limit);
    });
  else
    walk_ray(w, origin, direction, reach, [&](const ColliderRecord& r, float& limit) {
      if (accepts(r, mask, with_triggers)) hit(r, limit);
    });
  if (!best) return std::nullopt;
  return make_hit(*best, origin, direction, best_hit);
}

std::size_t Physics::raycast_all(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask,
                                 std::vector<RaycastHit>& out, TriggerQuery triggers) {
  out.clear();
  PhysicsWorld& w = *world_;
  refresh_for_query();
  if (!valid_ray(origin, direction, max_distance)) return 0;
  float reach = std::isinf(max_distance) ? reach_of_world(w, origin) : max_distance;
  const bool with_triggers = use_triggers(triggers);
  // Unlike in raycast, limit is left alone, so nearer hits do not hide farther ones.
  walk_ray(w, origin, direction, reach, [&](const ColliderRecord& r, float& limit) {
    RayHit h;
    if (accepts(r, mask, with_triggers) && ray_record(r, origin, direction, limit, h))
      out.push_back(make_hit(r, origin, direction, h));
  });
  // The walk opens nearer boxes first, but that orders bounds, not hits, hence the sort. Hits at
  // equal distance come in no fixed order.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out.size();
}

// Every accepted record touching the sphere, as `emit(collider, object)`. From the grid most
// records are decided by their bounds alone: wholly outside the sphere or wholly inside it.
template <class Emit>
void overlap_records(PhysicsWorld& w, Vec3 c, float radius, LayerMask mask, bool triggers, Emit&& emit) {
  const float r2 = radius * radius;
  walk_box(
      w, c - Vec3{radius}, c + Vec3{radius},
      [&](const QueryGrid::Record& e) {
        if (!accepts(e, mask, triggers)) return;
        // This reaches from the centre to the closest point of the bounds, and far below to the
        // farthest corner. With radius 2 at the origin, bounds starting at x = 3 are out (9 > 4);
        // ones spanning 0.5..1.5 in x and -0.5..0.5 in y and z are in without an exact test (2.75
        // <= 4).
        const Vec3 near = glm::clamp(c, e.lo, e.hi) - c;
        if (glm::dot(near, near) > r2) return;  // the bounds hold the shape
        const Vec3 far = glm::max(glm::abs(e.lo - c), glm::abs(e.hi - c));
        if (glm::dot(far, far) <= r2 || sphere_touches(*e.record, c, radius)) emit(e.collider, e.object);
      },
      [&](const ColliderRecord& r) {
        if (accepts(r, mask, triggers) && sphere_touches(r, c, radius)) emit(r.collider, r.holder);
      });
}

std::size_t Physics::overlap_sphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                    TriggerQuery triggers) {
  out.clear();
  refresh_for_query();
  if (!(radius >= 0) || glm::any(glm::isnan(center))) return 0;
  overlap_records(*world_, center, radius, mask, use_triggers(triggers),
                  [&](Collider* c, SceneObject*) { out.push_back(c); });
  return out.size();
}

std::size_t Physics::overlap_sphere_objects(Vec3 center, float radius, LayerMask mask, std::vector<SceneObject*>& out,
                                            TriggerQuery triggers) {
  out.clear();
  refresh_for_query();
  if (!(radius >= 0) || glm::any(glm::isnan(center))) return 0;
  overlap_records(*world_, center, radius, mask, use_triggers(triggers),
                  [&](Collider*, SceneObject* o) { out.push_back(o); });
  return out.size();
}

namespace {

class SweepResult : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepResult(const PhysicsWorld& w, LayerMask mask, bool triggers, const std::vector<Collider*>& skip)
      : w_(w), mask_(mask), triggers_(triggers), skip_(skip) {}

  // Every proxy passes Bullet's filter, because layers are checked per record and one body can
  // carry several; addSingleResult filters each hit instead.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* rec = w_.record_of(r.m_hitCollisionObject, child);
    // A refused hit hands back the unchanged fraction, so the sweep goes on as if it were not
    // there and can still find what lies behind.
    if (!rec || !accepts(*rec, mask_, triggers_) ||
        std::find(skip_.begin(), skip_.end(), rec->collider) != skip_.end())
      return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      best = rec;
      // Despite its name, Bullet gives this point in world space for convex sweeps; only the
      // normal may need turning from the object's frame.
      point = to_vec(r.m_hitPointLocal);
      normal = to_vec(normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    }
    return m_closestHitFraction;
  }

  ColliderRecord* best = nullptr;
  Vec3 point{0}, normal{0, 1, 0};

 private:
  const PhysicsWorld& w_;
  LayerMask mask_;
  bool triggers_;
  const std::vector<Collider*>& skip_;
};

}  // namespace

std::optional<RaycastHit> Physics::spherecast(Vec3 origin, float radius, Vec3 direction, float max_distance,
                                              LayerMask mask, TriggerQuery triggers) {
  if (!(radius > 0)) return raycast(origin, direction, max_distance, mask, triggers);
  PhysicsWorld& w = *world_;
  refresh_for_query();
  if (!valid_ray(origin, direction, max_distance)) return std::nullopt;
  const float reach = std::isinf(max_distance) ? reach_of_world(w, origin) : max_distance;
  // What the sphere overlaps where it starts is not in its way.
  overlap_sphere(origin, radius, mask, w.overlap_scratch, triggers);
  const bool with_triggers = use_triggers(triggers);
  btSphereShape sphere(radius);
  btTransform from, to;
  from.setIdentity();
  to.setIdentity();
  from.setOrigin(to_bt(origin));
  to.setOrigin(to_bt(origin + direction * reach));
  // The callback keeps a reference to overlap_scratch, so that list must not be refilled until the
  // sweep is over.
  SweepResult result(w, mask, with_triggers, w.overlap_scratch);
  w.world.convexSweepTest(&sphere, from, to, result);
  if (!result.best) return std::nullopt;
  RaycastHit hit;
  const ColliderRecord& r = *result.best;
  hit.collider = r.collider;
  hit.object = &r.collider->object();
  hit.rigidbody = r.owner;
  hit.rigidbody_object = r.owner ? &r.owner->object() : nullptr;
  hit.point = result.point;
  hit.normal = glm::length(result.normal) > 1e-6f ? glm::normalize(result.normal) : Vec3{0, 1, 0};
  // The fraction is of the whole path: 0.25 of a reach of 40 puts the sphere's centre 10 from its
  // start.
  hit.distance = result.m_closestHitFraction * reach;
  return hit;
}

}  // namespace engine
