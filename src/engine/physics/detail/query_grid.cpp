// The query grid's making: the records' bounds copied, and the cells over the ground that list
// them (see query_grid.h).
#include "engine/physics/detail/query_grid.h"

#include "engine/core/scene_object.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/util/prefetch.h"

namespace engine::detail {

namespace {

// The bounds of a record's shape where the queries see it, a little wide against rounding.
void shape_bounds(const ColliderRecord& r, Vec3& lo, Vec3& hi) {
  const QueryShape& q = r.query;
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
      r.shape->getAabb(to_bt(q.position, q.rotation), a, b);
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

}  // namespace

bool QueryGrid::current(const std::vector<std::unique_ptr<ColliderRecord>>& colliders, std::uint64_t record_changes,
                        std::uint64_t edits) {
  if (made_at_ == record_changes && made_edits_ == edits) return true;
  if (queries_at_ != record_changes || queries_edits_ != edits) {
    queries_at_ = record_changes;
    queries_edits_ = edits;
    queries_since_change_ = 0;
  }
  if (++queries_since_change_ < kQueriesBeforeGrid) return false;
  build(colliders);
  made_at_ = record_changes;
  made_edits_ = edits;
  return true;
}

void QueryGrid::build(const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
  records_.clear();
  wide_.clear();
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
    Record e{Vec3{0}, Vec3{0}, &r, r.collider, r.holder, r.holder->layer, r.collider->is_trigger};
    shape_bounds(r, e.lo, e.hi);
    records_.push_back(e);
  }
  seen_.assign(records_.size(), 0u);
  boxes_ = 0;
  float lo_x = 0, lo_z = 0, hi_x = -1, hi_z = -1;
  bool any = false;
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    const Record& e = records_[i];
    if (wide(e)) {
      wide_.push_back(i);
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
      for (std::uint32_t i = 0; i < records_.size(); ++i)
        if (!wide(records_[i])) wide_.push_back(i);
    for (Cells* c : {&fine_, &coarse_}) {
      c->nx = c->nz = 0;
      c->start.assign(1, 0);
      c->items.clear();
    }
    coarse_made_ = true;
    return;
  }
  // A few cells to a record: a larger world or fewer records get larger cells, so that making
  // the cells costs about as much as reading the records.
  const float cells_wanted = std::min(kMaxCells, kCellsPerRecord * static_cast<float>(records_.size()));
  const float scale = std::sqrt(span_x * span_z / cells_wanted);
  fill_cells(fine_, std::max(kCell, scale), lo_x, lo_z, hi_x, hi_z);
  hi_x_ = hi_x;
  hi_z_ = hi_z;
  coarse_made_ = false;
}

void QueryGrid::fill_cells(Cells& g, float size, float lo_x, float lo_z, float hi_x, float hi_z) {
  const auto& records = records_;
  g.cell = size;
  g.x0 = lo_x;
  g.z0 = lo_z;
  g.nx = static_cast<int>((hi_x - lo_x) / g.cell) + 1;
  g.nz = static_cast<int>((hi_z - lo_z) / g.cell) + 1;
  const std::size_t cells = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.nz);
  g.start.assign(cells + 1, 0);
  // Two passes: count each cell's records, then place them. The wide ones are listed apart.
  auto each_cell = [&](const Record& e, auto&& fn) {
    int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
    cell_span(e.lo.x, e.hi.x, g.x0, g.cell, g.nx, x0, x1);
    cell_span(e.lo.z, e.hi.z, g.z0, g.cell, g.nz, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        fn(static_cast<std::size_t>(z) * static_cast<std::size_t>(g.nx) + static_cast<std::size_t>(x));
  };
  for (const Record& e : records)
    if (!wide(e)) each_cell(e, [&](std::size_t c) { ++g.start[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
  g.items.resize(g.start[cells]);
  std::vector<std::uint32_t>& fill = fill_;
  fill.assign(g.start.begin(), g.start.end() - 1);
  for (std::uint32_t i = 0; i < records.size(); ++i)
    if (!wide(records[i])) each_cell(records[i], [&](std::size_t c) { g.items[fill[c]++] = i; });
}

}  // namespace engine::detail
