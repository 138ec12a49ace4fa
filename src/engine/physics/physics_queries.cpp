// Scene queries: the broad phase of the Bullet world picks candidates, and the exact tests of
// shape_tests.h decide. Nothing here allocates once the scratch lists have grown.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/detail/physics_world.h"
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

struct RaySlab {
  Vec3 origin;
  Vec3 inv;  // 1 / direction; huge where the ray runs parallel to an axis
  int sign[3];
};

RaySlab make_slab(Vec3 o, Vec3 d) {
  RaySlab s{o, Vec3{0}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    // A huge finite inverse keeps a ray lying on a face from turning the products into NaN.
    s.inv[i] = d[i] == 0 ? (std::signbit(d[i]) ? -1e30f : 1e30f) : 1.0f / d[i];
    s.sign[i] = s.inv[i] < 0 ? 1 : 0;
  }
  return s;
}

// Branch-free slab test; `enter` is where the ray enters the box (0 when it starts inside).
inline bool ray_meets_box(const RaySlab& s, const btDbvtVolume& v, float reach, float& enter) {
  const btVector3& lo = v.Mins();
  const btVector3& hi = v.Maxs();
  const float ax = (lo.x() - s.origin.x) * s.inv.x, bx = (hi.x() - s.origin.x) * s.inv.x;
  const float ay = (lo.y() - s.origin.y) * s.inv.y, by = (hi.y() - s.origin.y) * s.inv.y;
  const float az = (lo.z() - s.origin.z) * s.inv.z, bz = (hi.z() - s.origin.z) * s.inv.z;
  const float t0 = std::max(std::max(std::min(ax, bx), std::min(ay, by)), std::max(std::min(az, bz), 0.0f));
  const float t1 = std::min(std::min(std::max(ax, bx), std::max(ay, by)), std::min(std::max(az, bz), reach));
  enter = t0;
  return t0 <= t1;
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
// as it finds nearer hits; nearer boxes are opened first so that it can. (Rays walk the trees
// themselves: near-first pruning does as well as the flat copy's memory order.)
template <class Visit>
void walk_ray(PhysicsWorld& w, Vec3 o, Vec3 d, float& reach, Visit&& visit) {
  const RaySlab slab = make_slab(o, d);
  auto& stack = w.ray_stack;
  for (btDbvt& tree : w.broadphase.m_sets) {
    float enter = 0;
    if (!tree.m_root || !ray_meets_box(slab, tree.m_root->volume, reach, enter)) continue;
    stack.clear();
    const btDbvtNode* n = tree.m_root;
    // Descend toward the nearer child at once; the farther one waits on the stack.
    for (;;) {
      if (n->isleaf()) {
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

// Visits the records whose bounds overlap the box.
template <class Visit>
void walk_box(PhysicsWorld& w, Vec3 lo, Vec3 hi, Visit&& visit) {
  if (w.use_flat()) {
    // The boxes first, from one array; then the records they list, each fetched a few ahead so
    // that the waits on memory overlap instead of following one another.
    const auto& nodes = w.flat_nodes;
    auto& found = w.flat_found;
    found.clear();
    for (std::size_t i = 0; i < nodes.size();) {
      const PhysicsWorld::FlatNode& n = nodes[i];
      if (glm::any(glm::lessThan(n.hi, lo)) || glm::any(glm::greaterThan(n.lo, hi))) {
        i = n.skip;
        continue;
      }
      for (std::uint32_t k = 0; k < n.count; ++k) found.push_back(n.first + k);
      ++i;
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (i + kPrefetchItems < found.size()) {
        const PhysicsWorld::FlatRecord& next = w.flat_records[found[i + kPrefetchItems]];
        prefetch(&next.record->query);
        prefetch(&next.record->has_shape);
        prefetch(next.collider);
        prefetch(next.object);
      }
      visit(*w.flat_records[found[i]].record);
    }
    return;
  }
  const btDbvtVolume box = btDbvtVolume::FromMM(to_bt(lo), to_bt(hi));
  for (btDbvt& tree : w.broadphase.m_sets) {
    if (!tree.m_root) continue;
    w.stack.clear();
    w.stack.push_back(tree.m_root);
    while (!w.stack.empty()) {
      const btDbvtNode* n = w.stack.back();
      w.stack.pop_back();
      if (!Intersect(n->volume, box)) continue;
      if (n->isinternal()) {
        w.stack.push_back(n->childs[0]);
        w.stack.push_back(n->childs[1]);
      } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        for_each_record(static_cast<const btCollisionObject*>(proxy->m_clientObject), visit);
      }
    }
  }
}

void flatten(PhysicsWorld& w, const btDbvtNode* n) {
  const std::size_t at = w.flat_nodes.size();
  w.flat_nodes.push_back({to_vec(n->volume.Mins()), 0, to_vec(n->volume.Maxs()), 0, 0});
  if (n->isinternal()) {
    flatten(w, n->childs[0]);
    flatten(w, n->childs[1]);
  } else {
    const auto first = static_cast<std::uint32_t>(w.flat_records.size());
    const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
    for_each_record(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                    [&](const ColliderRecord& r) { w.flat_records.push_back({&r, r.collider, r.holder}); });
    w.flat_nodes[at].first = first;
    w.flat_nodes[at].count = static_cast<std::uint32_t>(w.flat_records.size()) - first;
  }
  w.flat_nodes[at].skip = static_cast<std::uint32_t>(w.flat_nodes.size());
}

// The object comes from the record itself, so its load need not wait for the collider's.
bool accepts(const ColliderRecord& r, LayerMask mask, bool triggers) {
  return r.has_shape && layers::in_mask(r.holder->layer, mask) && (triggers || !r.collider->is_trigger);
}

// --- exact ray tests --------------------------------------------------------------------------

class MeshRay : public btTriangleCallback {
 public:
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

bool ray_record(const ColliderRecord& r, Vec3 o, Vec3 d, float reach, RayHit& hit) {
  const detail::QueryShape& q = r.query;
  switch (r.params.kind) {
    case ShapeKind::sphere: return detail::ray_sphere(o, d, reach, q.position, q.radius, hit);
    case ShapeKind::box: {
      const Quat inv = glm::conjugate(q.rotation);
      if (!detail::ray_box(inv * (o - q.position), inv * d, reach, q.half, hit)) return false;
      hit.normal = q.rotation * hit.normal;
      return true;
    }
    case ShapeKind::capsule: return detail::ray_capsule(o, d, reach, q.seg_a, q.seg_b, q.radius, hit);
    case ShapeKind::mesh: {
      // In the mesh's own unscaled frame a point of the segment keeps its fraction.
      const Quat inv = glm::conjugate(q.rotation);
      const Vec3 from = (inv * (o - q.position)) / q.scale;
      const Vec3 to = (inv * (o + d * reach - q.position)) / q.scale;
      MeshRay cb(from, to - from);
      r.mesh->bvh->performRaycast(&cb, to_bt(from), to_bt(to));
      if (!cb.found) return false;
      hit.t = cb.best * reach;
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
  float reach = 0;
  for (btDbvt& tree : w.broadphase.m_sets) {
    if (!tree.m_root) continue;
    const Vec3 lo = to_vec(tree.m_root->volume.Mins()), hi = to_vec(tree.m_root->volume.Maxs());
    const Vec3 far = glm::max(glm::abs(lo - o), glm::abs(hi - o));
    reach = std::max(reach, glm::length(far) + 1.0f);
  }
  return reach;
}

bool valid_ray(Vec3 o, Vec3& d, float& max_distance) {
  const float len = glm::length(d);
  if (!(len > 1e-12f) || !std::isfinite(len) || !(max_distance >= 0) || glm::any(glm::isnan(o))) return false;
  d /= len;
  return true;
}

}  // namespace

bool PhysicsWorld::use_flat() {
  if (flat_made_at == tree_changes) return true;
  if (queries_at != tree_changes) {
    queries_at = tree_changes;
    queries_since_change = 0;
  }
  // Making the copy costs about as much as a few queries: it pays once the trees have stood
  // still for several of them.
  if (++queries_since_change < kQueriesBeforeFlat) return false;
  flat_nodes.clear();
  flat_records.clear();
  for (btDbvt& tree : broadphase.m_sets)
    if (tree.m_root) flatten(*this, tree.m_root);
  flat_made_at = tree_changes;
  return true;
}

// =============================================================================================

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask,
                                           TriggerQuery triggers) {
  PhysicsWorld& w = *world_;
  refresh_for_query();
  if (!valid_ray(origin, direction, max_distance)) return std::nullopt;
  float reach = std::isinf(max_distance) ? reach_of_world(w, origin) : max_distance;
  const bool with_triggers = use_triggers(triggers);
  const ColliderRecord* best = nullptr;
  RayHit best_hit;
  walk_ray(w, origin, direction, reach, [&](const ColliderRecord& r, float& limit) {
    if (!accepts(r, mask, with_triggers)) return;
    RayHit h;
    if (ray_record(r, origin, direction, limit, h)) {
      best = &r;
      best_hit = h;
      limit = h.t;
    }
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
  walk_ray(w, origin, direction, reach, [&](const ColliderRecord& r, float& limit) {
    RayHit h;
    if (accepts(r, mask, with_triggers) && ray_record(r, origin, direction, limit, h))
      out.push_back(make_hit(r, origin, direction, h));
  });
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out.size();
}

std::size_t Physics::overlap_sphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                    TriggerQuery triggers) {
  out.clear();
  PhysicsWorld& w = *world_;
  refresh_for_query();
  if (!(radius >= 0) || glm::any(glm::isnan(center))) return 0;
  const bool with_triggers = use_triggers(triggers);
  walk_box(w, center - Vec3{radius}, center + Vec3{radius}, [&](const ColliderRecord& r) {
    if (accepts(r, mask, with_triggers) && sphere_touches(r, center, radius)) out.push_back(r.collider);
  });
  return out.size();
}

namespace {

class SweepResult : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepResult(const PhysicsWorld& w, LayerMask mask, bool triggers, const std::vector<Collider*>& skip)
      : w_(w), mask_(mask), triggers_(triggers), skip_(skip) {}

  bool needsCollision(btBroadphaseProxy*) const override { return true; }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* rec = w_.record_of(r.m_hitCollisionObject, child);
    if (!rec || !accepts(*rec, mask_, triggers_) ||
        std::find(skip_.begin(), skip_.end(), rec->collider) != skip_.end())
      return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      best = rec;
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
  hit.distance = result.m_closestHitFraction * reach;
  return hit;
}

}  // namespace engine
