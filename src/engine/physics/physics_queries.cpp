// Scene queries: the query grid (a copy of the records that stand still for a while) or else the
// broad phase of the Bullet world picks candidates, and the exact tests of shape_tests.h decide.
// Nothing here allocates once the scratch lists have grown.
#include <algorithm>
#include <cmath>
#include <limits>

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
};

RaySlab make_slab(Vec3 o, Vec3 d) {
  RaySlab s{o, Vec3{0}};
  // A huge finite inverse keeps a ray lying on a face from turning the products into NaN.
  for (int i = 0; i < 3; ++i) s.inv[i] = d[i] == 0 ? (std::signbit(d[i]) ? -1e30f : 1e30f) : 1.0f / d[i];
  return s;
}

// Branch-free slab test; `enter` is where the ray enters the box (0 when it starts inside).
inline bool ray_meets_box(const RaySlab& s, Vec3 lo, Vec3 hi, float reach, float& enter) {
  const Vec3 a = (lo - s.origin) * s.inv;
  const Vec3 b = (hi - s.origin) * s.inv;
  const float t0 = std::max(std::max(std::min(a.x, b.x), std::min(a.y, b.y)), std::max(std::min(a.z, b.z), 0.0f));
  const float t1 = std::min(std::min(std::max(a.x, b.x), std::max(a.y, b.y)), std::min(std::max(a.z, b.z), reach));
  enter = t0;
  return t0 <= t1;
}

inline bool ray_meets_box(const RaySlab& s, const btDbvtVolume& v, float reach, float& enter) {
  return ray_meets_box(s, to_vec(v.Mins()), to_vec(v.Maxs()), reach, enter);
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

// The object comes from the record itself, so its load need not wait for the collider's.
bool accepts(const ColliderRecord& r, LayerMask mask, bool triggers) {
  return r.has_shape && layers::in_mask(r.holder->layer, mask) && (triggers || !r.collider->is_trigger);
}

// The same, from the grid's snapshot, reading nothing else (the grid holds only shaped records).
bool accepts(const PhysicsWorld::GridRecord& e, LayerMask mask, bool triggers) {
  return layers::in_mask(e.layer, mask) && (triggers || !e.trigger);
}

// Records this wide across the ground are read by every grid query instead of sitting in cells.
bool wide(const PhysicsWorld::GridRecord& e) {
  return !(e.hi.x - e.lo.x <= PhysicsWorld::kGridWide && e.hi.z - e.lo.z <= PhysicsWorld::kGridWide);
}

// The grid cells [first, last] that a span along one axis covers, clamped to the grid.
inline void cell_span(float lo, float hi, float origin, float cell, int n, int& first, int& last) {
  // Clamped before the conversion: a ray far outside the grid must not overflow an int.
  const float top = static_cast<float>(n);
  first = static_cast<int>(std::clamp(std::floor((lo - origin) / cell), 0.0f, top));
  last = static_cast<int>(std::clamp(std::floor((hi - origin) / cell), -1.0f, top - 1));
}

// Rays up to this long walk the grid's cells; longer ones (or unlimited ones) the trees.
constexpr float kGridRayReach = 64;  // [Units: m]

// As walk_ray, from the grid: the wide records, then the cells under the ray in the order the ray
// crosses them, each record offered only when the grid's snapshot accepts it. The walk ends in the
// cell that holds the nearest hit so far. A record over several cells is offered again in each,
// which a closest-hit visitor does not notice.
template <class Visit>
void walk_grid(PhysicsWorld& w, Vec3 o, Vec3 d, float& reach, LayerMask mask, bool triggers, Visit&& visit) {
  const RaySlab slab = make_slab(o, d);
  const PhysicsWorld::QueryGrid& grid = w.grid;
  const PhysicsWorld::Cells& g = grid.fine;
  auto offer = [&](std::uint32_t i) {
    const PhysicsWorld::GridRecord& r = grid.records[i];
    float enter = 0;
    if (ray_meets_box(slab, r.lo, r.hi, reach, enter) && accepts(r, mask, triggers)) visit(*r.record, reach);
  };
  for (std::uint32_t i : grid.wide) offer(i);
  if (g.nx == 0 || g.nz == 0) return;

  // Where the ray runs over the grid, as distances along it; and how it steps along each axis.
  constexpr float kNever = std::numeric_limits<float>::infinity();
  float t0 = 0, t1 = reach;
  struct Axis {
    int cell = 0, step = 0;
    float next = kNever, delta = kNever;
  } ax[2];
  const float origin[2] = {o.x, o.z}, dir[2] = {d.x, d.z}, low[2] = {g.x0, g.z0};
  const int count[2] = {g.nx, g.nz};
  for (int k = 0; k < 2; ++k) {
    const float high = low[k] + static_cast<float>(count[k]) * g.cell;
    if (dir[k] == 0) {
      if (origin[k] < low[k] || origin[k] > high) return;
      continue;
    }
    const float a = (low[k] - origin[k]) / dir[k], b = (high - origin[k]) / dir[k];
    t0 = std::max(t0, std::min(a, b));
    t1 = std::min(t1, std::max(a, b));
  }
  if (!(t0 <= t1)) return;
  for (int k = 0; k < 2; ++k) {
    const float at = origin[k] + dir[k] * t0;
    Axis& a = ax[k];
    a.cell = static_cast<int>(std::clamp(std::floor((at - low[k]) / g.cell), 0.0f, static_cast<float>(count[k] - 1)));
    if (dir[k] == 0) continue;
    a.step = dir[k] > 0 ? 1 : -1;
    const float edge = low[k] + static_cast<float>(a.cell + (a.step > 0 ? 1 : 0)) * g.cell;
    a.next = (edge - origin[k]) / dir[k];
    a.delta = g.cell / std::abs(dir[k]);
  }
  for (;;) {
    const auto c = static_cast<std::size_t>(ax[1].cell) * static_cast<std::size_t>(g.nx) + static_cast<std::size_t>(ax[0].cell);
    for (std::uint32_t k = g.start[c]; k < g.start[c + 1]; ++k) offer(g.items[k]);
    const int k = ax[0].next < ax[1].next ? 0 : 1;
    const float leave = ax[k].next;
    // A hit before the ray leaves this cell is nearer than anything in the cells beyond.
    if (reach <= leave || leave >= t1) return;
    ax[k].cell += ax[k].step;
    ax[k].next += ax[k].delta;
    if (ax[k].cell < 0 || ax[k].cell >= count[k]) return;
  }
}

// The bounds of a record's shape where the queries see it, a little wide against rounding.
void shape_bounds(const ColliderRecord& r, Vec3& lo, Vec3& hi) {
  const detail::QueryShape& q = r.query;
  Vec3 half{0};
  switch (r.params.kind) {
    case ShapeKind::sphere: half = Vec3{q.radius}; break;
    case ShapeKind::capsule:
      lo = glm::min(q.seg_a, q.seg_b) - Vec3{q.radius};
      hi = glm::max(q.seg_a, q.seg_b) + Vec3{q.radius};
      break;
    case ShapeKind::box: {
      const glm::mat3 m = glm::mat3_cast(q.rotation);
      for (int i = 0; i < 3; ++i) half += glm::abs(m[i]) * q.half[i];
      break;
    }
    case ShapeKind::mesh: {
      btVector3 a, b;
      r.shape->getAabb(detail::to_bt(q.position, q.rotation), a, b);
      lo = to_vec(a);
      hi = to_vec(b);
      break;
    }
  }
  if (r.params.kind == ShapeKind::sphere || r.params.kind == ShapeKind::box) {
    lo = q.position - half;
    hi = q.position + half;
  }
  const Vec3 slack = Vec3{1e-3f} + (glm::abs(lo) + glm::abs(hi)) * 1e-6f;
  lo -= slack;
  hi += slack;
}

// A box over more fine cells than this reads the coarse ones.
constexpr std::int64_t kFineCellsPerBox = 36;

// Visits the records whose bounds overlap the box: from the grid, `copy(entry)` with the grid's
// entries (each once); else `tree(record)` from the trees.
template <class Copy, class Tree>
void walk_box(PhysicsWorld& w, Vec3 lo, Vec3 hi, Copy&& copy, Tree&& tree) {
  if (w.use_grid()) {
    PhysicsWorld::QueryGrid& grid = w.grid;
    auto meets = [&](const PhysicsWorld::GridRecord& e) {
      return !(e.hi.x < lo.x || e.lo.x > hi.x || e.hi.z < lo.z || e.lo.z > hi.z || e.hi.y < lo.y || e.lo.y > hi.y);
    };
    for (std::uint32_t i : grid.wide)
      if (meets(grid.records[i])) copy(grid.records[i]);
    // The fine cells for a small box, the coarse ones for a large one.
    const PhysicsWorld::Cells* g = &grid.fine;
    int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
    for (int pass = 0; pass < 2; ++pass) {
      cell_span(lo.x, hi.x, g->x0, g->cell, g->nx, x0, x1);
      cell_span(lo.z, hi.z, g->z0, g->cell, g->nz, z0, z1);
      if (pass == 1 || std::int64_t{x1 - x0 + 1} * std::int64_t{z1 - z0 + 1} <= kFineCellsPerBox) break;
      // Made on first need: most frames ask nothing large.
      if (!grid.coarse_made) {
        w.fill_cells(grid.coarse, std::max(PhysicsWorld::kCoarseCell, grid.fine.cell), grid.fine.x0, grid.fine.z0,
                     grid.hi_x, grid.hi_z);
        grid.coarse_made = true;
      }
      g = &grid.coarse;
    }
    // A record over several of the cells is offered once.
    if (++grid.overlaps == 0) {
      std::fill(grid.seen.begin(), grid.seen.end(), 0u);
      grid.overlaps = 1;
    }
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const auto c = static_cast<std::size_t>(z) * static_cast<std::size_t>(g->nx) + static_cast<std::size_t>(x);
        for (std::uint32_t k = g->start[c]; k < g->start[c + 1]; ++k) {
          const std::uint32_t i = g->items[k];
          if (grid.seen[i] == grid.overlaps) continue;
          grid.seen[i] = grid.overlaps;
          if (meets(grid.records[i])) copy(grid.records[i]);
        }
      }
    return;
  }
  const btDbvtVolume box = btDbvtVolume::FromMM(to_bt(lo), to_bt(hi));
  for (btDbvt& t : w.broadphase.m_sets) {
    if (!t.m_root) continue;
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

bool PhysicsWorld::use_grid() {
  QueryGrid& g = grid;
  const std::uint64_t edits = watched_edits();
  if (g.made_at == record_changes && g.edits == edits) return true;
  if (g.queries_at != record_changes || g.queries_edits != edits) {
    g.queries_at = record_changes;
    g.queries_edits = edits;
    g.queries_since_change = 0;
  }
  if (++g.queries_since_change < kQueriesBeforeGrid) return false;
  build_grid();
  g.made_at = record_changes;
  g.edits = edits;
  return true;
}

void PhysicsWorld::build_grid() {
  QueryGrid& g = grid;
  g.records.clear();
  g.wide.clear();
  // The records in the world: what the trees hold. Records, bodies, colliders and objects lie
  // all over the heap: each is asked for a few records ahead.
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    if (i + kPrefetchItems < colliders.size()) {
      const char* ahead = reinterpret_cast<const char*>(colliders[i + kPrefetchItems].get());
      prefetch(ahead);
      prefetch(ahead + 64);
    }
    if (i + kPrefetchPointees < colliders.size()) {
      const ColliderRecord& ahead = *colliders[i + kPrefetchPointees];
      prefetch(&ahead.holder->layer);
      prefetch(&ahead.collider->is_trigger);
      prefetch(ahead.body);
    }
    const ColliderRecord& r = *colliders[i];
    if (!r.has_shape || !(r.body ? r.body->in_world : r.object != nullptr)) continue;
    GridRecord e{Vec3{0}, Vec3{0}, &r, r.collider, r.holder, r.holder->layer, r.collider->is_trigger};
    shape_bounds(r, e.lo, e.hi);
    g.records.push_back(e);
  }
  g.seen.assign(g.records.size(), 0u);
  g.overlaps = 0;
  float lo_x = 0, lo_z = 0, hi_x = -1, hi_z = -1;
  bool any = false;
  for (std::uint32_t i = 0; i < g.records.size(); ++i) {
    const GridRecord& e = g.records[i];
    if (wide(e)) {
      g.wide.push_back(i);
      continue;
    }
    lo_x = any ? std::min(lo_x, e.lo.x) : e.lo.x;
    lo_z = any ? std::min(lo_z, e.lo.z) : e.lo.z;
    hi_x = any ? std::max(hi_x, e.hi.x) : e.hi.x;
    hi_z = any ? std::max(hi_z, e.hi.z) : e.hi.z;
    any = true;
  }
  // Bounds beyond any sensible level (or not finite) would make a grid of absurd size: its
  // records are then all wide, which is slower but still right.
  const float span_x = hi_x - lo_x, span_z = hi_z - lo_z;
  if (!any || !std::isfinite(span_x) || !std::isfinite(span_z) || span_x > 1e6f || span_z > 1e6f) {
    if (any)
      for (std::uint32_t i = 0; i < g.records.size(); ++i)
        if (!wide(g.records[i])) g.wide.push_back(i);
    for (Cells* c : {&g.fine, &g.coarse}) {
      c->nx = c->nz = 0;
      c->start.assign(1, 0);
      c->items.clear();
    }
    g.coarse_made = true;
    return;
  }
  // A few cells to a record: a larger world or fewer records get larger cells, so that making
  // the cells costs about as much as reading the records.
  const float cells_wanted = std::min(kGridMaxCells, kCellsPerRecord * static_cast<float>(g.records.size()));
  const float scale = std::sqrt(span_x * span_z / cells_wanted);
  fill_cells(g.fine, std::max(kGridCell, scale), lo_x, lo_z, hi_x, hi_z);
  g.hi_x = hi_x;
  g.hi_z = hi_z;
  g.coarse_made = false;
}

void PhysicsWorld::fill_cells(Cells& g, float size, float lo_x, float lo_z, float hi_x, float hi_z) {
  const auto& records = grid.records;
  g.cell = size;
  g.x0 = lo_x;
  g.z0 = lo_z;
  g.nx = static_cast<int>((hi_x - lo_x) / g.cell) + 1;
  g.nz = static_cast<int>((hi_z - lo_z) / g.cell) + 1;
  const std::size_t cells = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.nz);
  g.start.assign(cells + 1, 0);
  // Two passes: count each cell's records, then place them. The wide ones are listed apart.
  auto each_cell = [&](const GridRecord& e, auto&& fn) {
    int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
    cell_span(e.lo.x, e.hi.x, g.x0, g.cell, g.nx, x0, x1);
    cell_span(e.lo.z, e.hi.z, g.z0, g.cell, g.nz, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        fn(static_cast<std::size_t>(z) * static_cast<std::size_t>(g.nx) + static_cast<std::size_t>(x));
  };
  for (const GridRecord& e : records)
    if (!wide(e)) each_cell(e, [&](std::size_t c) { ++g.start[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
  g.items.resize(g.start[cells]);
  std::vector<std::uint32_t>& fill = grid_fill_;
  fill.assign(g.start.begin(), g.start.end() - 1);
  for (std::uint32_t i = 0; i < records.size(); ++i)
    if (!wide(records[i])) each_cell(records[i], [&](std::size_t c) { g.items[fill[c]++] = i; });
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
  auto hit = [&](const ColliderRecord& r, float& limit) {
    RayHit h;
    if (ray_record(r, origin, direction, limit, h)) {
      best = &r;
      best_hit = h;
      limit = h.t;
    }
  };
  if (reach <= kGridRayReach && w.use_grid())
    walk_grid(w, origin, direction, reach, mask, with_triggers, hit);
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
  walk_ray(w, origin, direction, reach, [&](const ColliderRecord& r, float& limit) {
    RayHit h;
    if (accepts(r, mask, with_triggers) && ray_record(r, origin, direction, limit, h))
      out.push_back(make_hit(r, origin, direction, h));
  });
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
      [&](const PhysicsWorld::GridRecord& e) {
        if (!accepts(e, mask, triggers)) return;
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
