#pragma once
// The query grid: a copy of the world's records, made once they have stood still for a while.
//
// Queries in a crowd (a ground check under every zombie's feet, sight rays, friend scans that
// meet hundreds of colliders) would chase tree nodes, Bullet objects and our records all over
// the heap. Once several queries in a row have met the same records, they are copied into one
// array with their bounds and what a query asks of them first, and a grid over the ground
// plane lists those standing over each cell. Rays walk the cells they cross; small boxes read
// the cells under them, large ones those of a coarser grid. Records too wide for the grid (the
// ground itself) are read by every query. The copy is made from the records, not the trees, so
// a physics step leaves it standing; a record change, or a change of any watched field (the
// layers and trigger flags it keeps, see watched.h), ends it.
//
// Three operations: `current` (and the build it makes when due), `walk_ray`, `walk_box`.
// Only the physics sources include this.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace engine::detail {

struct ColliderRecord;

// A ray prepared for box tests.
struct RaySlab {
  Vec3 origin;
  Vec3 inv;  // 1 / direction; huge where the ray runs parallel to an axis
};

inline RaySlab make_slab(Vec3 o, Vec3 d) {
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

class QueryGrid {
 public:
  // One record as the grid keeps it: its bounds and what a query asks of it first.
  struct Record {
    Vec3 lo, hi;  // the shape's bounds
    const ColliderRecord* record;
    Collider* collider;
    SceneObject* object;
    int layer;
    bool trigger;
  };

  // Rays up to this long walk the grid's cells; longer ones (or unlimited ones) the trees.
  static constexpr float kRayReach = 64;  // [Units: m]

  // True when the grid is current for the world as `record_changes` and `edits` (the count of
  // watched edits) describe it. Counts the queries that meet the same world and makes the grid
  // from `colliders` once enough of them have.
  bool current(const std::vector<std::unique_ptr<ColliderRecord>>& colliders, std::uint64_t record_changes,
               std::uint64_t edits);

  // Visits `visit(record, reach)` for the records whose bounds the ray meets within `reach`:
  // the wide records, then the cells under the ray in the order the ray crosses them. The
  // visitor may shorten `reach`; the walk ends in the cell that holds the nearest hit so far. A
  // record over several cells is offered again in each, which a closest-hit visitor does not
  // notice. The grid must be current.
  template <class Visit>
  void walk_ray(Vec3 o, Vec3 d, float& reach, Visit&& visit) const;

  // Visits `visit(record)` once for each record whose bounds overlap the box [lo, hi]. The grid
  // must be current.
  template <class Visit>
  void walk_box(Vec3 lo, Vec3 hi, Visit&& visit);

 private:
  static constexpr float kCell = 2;         // [Units: m] at least
  static constexpr float kCoarseCell = 16;  // [Units: m] at least
  static constexpr float kWide = 64;        // [Units: m] wider records go to the wide list
  static constexpr float kMaxCells = 65536;
  static constexpr float kCellsPerRecord = 8;
  static constexpr int kQueriesBeforeGrid = 8;
  // A box over more fine cells than this reads the coarse ones.
  static constexpr std::int64_t kFineCellsPerBox = 36;

  // Square cells over the ground plane, each listing the records whose bounds stand over it.
  struct Cells {
    float x0 = 0, z0 = 0;
    float cell = 2;  // [Units: m]
    int nx = 0, nz = 0;
    std::vector<std::uint32_t> start;  // cell c lists items [start[c], start[c + 1])
    std::vector<std::uint32_t> items;  // indices into records_
  };

  // Records this wide across the ground are read by every query instead of sitting in cells.
  static bool wide(const Record& e) { return !(e.hi.x - e.lo.x <= kWide && e.hi.z - e.lo.z <= kWide); }
  // The cells [first, last] that a span along one axis covers, clamped to the grid.
  static void cell_span(float lo, float hi, float origin, float cell, int n, int& first, int& last) {
    // Clamped before the conversion: a ray far outside the grid must not overflow an int.
    const float top = static_cast<float>(n);
    first = static_cast<int>(std::clamp(std::floor((lo - origin) / cell), 0.0f, top));
    last = static_cast<int>(std::clamp(std::floor((hi - origin) / cell), -1.0f, top - 1));
  }
  void build(const std::vector<std::unique_ptr<ColliderRecord>>& colliders);
  void fill_cells(Cells& cells, float size, float lo_x, float lo_z, float hi_x, float hi_z);

  std::vector<Record> records_;
  Cells fine_;    // for rays and small boxes
  Cells coarse_;  // for large boxes (a friend scan reaches 50 m), made on first need
  bool coarse_made_ = false;
  float hi_x_ = 0, hi_z_ = 0;          // the far corner of what the cells cover
  std::vector<std::uint32_t> wide_;     // indices into records_, read by every query
  std::vector<std::uint32_t> seen_;     // per record: the last box walk that met it
  std::uint32_t boxes_ = 0;
  std::uint64_t made_at_ = ~std::uint64_t{0};
  std::uint64_t made_edits_ = ~std::uint64_t{0};
  std::uint64_t queries_at_ = ~std::uint64_t{0};
  std::uint64_t queries_edits_ = ~std::uint64_t{0};
  int queries_since_change_ = 0;
  std::vector<std::uint32_t> fill_;  // fill_cells' scratch
};

template <class Visit>
void QueryGrid::walk_ray(Vec3 o, Vec3 d, float& reach, Visit&& visit) const {
  const RaySlab slab = make_slab(o, d);
  const Cells& g = fine_;
  auto offer = [&](std::uint32_t i) {
    const Record& r = records_[i];
    float enter = 0;
    if (ray_meets_box(slab, r.lo, r.hi, reach, enter)) visit(r, reach);
  };
  for (std::uint32_t i : wide_) offer(i);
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

template <class Visit>
void QueryGrid::walk_box(Vec3 lo, Vec3 hi, Visit&& visit) {
  auto meets = [&](const Record& e) {
    return !(e.hi.x < lo.x || e.lo.x > hi.x || e.hi.z < lo.z || e.lo.z > hi.z || e.hi.y < lo.y || e.lo.y > hi.y);
  };
  for (std::uint32_t i : wide_)
    if (meets(records_[i])) visit(records_[i]);
  // The fine cells for a small box, the coarse ones for a large one.
  const Cells* g = &fine_;
  int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
  for (int pass = 0; pass < 2; ++pass) {
    cell_span(lo.x, hi.x, g->x0, g->cell, g->nx, x0, x1);
    cell_span(lo.z, hi.z, g->z0, g->cell, g->nz, z0, z1);
    if (pass == 1 || std::int64_t{x1 - x0 + 1} * std::int64_t{z1 - z0 + 1} <= kFineCellsPerBox) break;
    // Made on first need: most frames ask nothing large.
    if (!coarse_made_) {
      fill_cells(coarse_, std::max(kCoarseCell, fine_.cell), fine_.x0, fine_.z0, hi_x_, hi_z_);
      coarse_made_ = true;
    }
    g = &coarse_;
  }
  // A record over several of the cells is offered once.
  if (++boxes_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    boxes_ = 1;
  }
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const auto c = static_cast<std::size_t>(z) * static_cast<std::size_t>(g->nx) + static_cast<std::size_t>(x);
      for (std::uint32_t k = g->start[c]; k < g->start[c + 1]; ++k) {
        const std::uint32_t i = g->items[k];
        if (seen_[i] == boxes_) continue;
        seen_[i] = boxes_;
        if (meets(records_[i])) visit(records_[i]);
      }
    }
}

}  // namespace engine::detail
