/*
 * Bakes triangles into a navigation mesh with Recast and answers position, path and ray queries on
 * it with Detour. NavGeometry gathers triangles with an area each. NavMesh::build checks them,
 * lays a grid of tiles over their bounds, has TileBaker turn each tile into Detour data, adds
 * those tiles to one mesh, starts the queries and lets finish weed out unusable parts. Queries
 * first snap their points to the nearest polygon that the area mask allows. They share one filter
 * and one set of buffers in Detail, so queries on the same mesh must not overlap in time.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "engine/util/log.h"

namespace engine {

namespace {

// Sizes the arrays in Detail and is also the limit passed to Detour with them, so the two stay in
// step. A longer path is cut off here and reported as partial.
constexpr int kMaxPathPolys = 1024;
// The nodes one path search may use. A search that runs out returns the way to the closest polygon
// it reached, which find_path reports as partial.
constexpr int kMaxQueryNodes = 8192;

// Recast reports its errors through a context; ours go to the game's log.
class BuildContext : public rcContext {
 public:
  // Logging is on and Recast's timers are off.
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // A negative length would turn into a huge size in the cast, so it is raised to 0.
    const std::string text = "Navigation mesh: " + std::string(msg, static_cast<std::size_t>(std::max(0, len)));
    if (category == RC_LOG_ERROR)
      log::error(text);
    else if (category == RC_LOG_WARNING)
      log::warning(text);
  }
};

// Owns one Recast object and frees it with the matching function, so every early return in bake
// releases what was built so far. It can't be copied, as two owners would free the object twice.
template <class T, void (*Free)(T*)>
struct RecastPtr {
  T* p = nullptr;
  RecastPtr() = default;
  explicit RecastPtr(T* q) : p(q) {}
  RecastPtr(const RecastPtr&) = delete;
  RecastPtr& operator=(const RecastPtr&) = delete;
  ~RecastPtr() { reset(); }
  // Clearing p lets bake free a stage early without the destructor freeing it again.
  void reset() {
    if (p) Free(p);
    p = nullptr;
  }
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

// Takes the running hash and returns the new one, so calls can be chained. Each byte is mixed in
// before the multiplication, which makes the order of the bytes matter.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  return h;
}

template <class T>
std::uint64_t fnv_value(std::uint64_t h, const T& v) {
  return fnv(h, &v, sizeof(T));
}

}  // namespace

// =============================================================================================
// Geometry

void NavGeometry::add_triangle(Vec3 a, Vec3 b, Vec3 c, int area) {
  // Each triangle gets three vertices of its own, none shared with earlier ones.
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
  // The new triangle is already counted, so one less covers those before it. Any of them that came
  // without an area is filled in as walkable, which keeps areas[i] with triangle i.
  areas.resize(triangle_count() - 1, nav_areas::kWalkable);
  areas.push_back(static_cast<std::uint8_t>(area));
}

// Adds the unit cube around the origin, transformed by m, as 12 triangles. The bits of a corner's
// index pick its signs: corner 5, binary 101, is at +x, -y, +z.
void NavGeometry::add_box(const Mat4& m, int area) {
  Vec3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = Vec3(m * Vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f));
  const Vec3 centre = Vec3(m * Vec4(0, 0, 0, 1));
  // Each face as a quad; the winding is chosen so that the face looks away from the centre.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), c, c + 8);
  // Runs before the new indices go in, so the count still covers only the older triangles.
  areas.resize(triangle_count(), nav_areas::kWalkable);
  for (const auto& f : faces) {
    const Vec3 fc = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
    int q[4] = {f[0], f[1], f[2], f[3]};
    // Swapping the second and fourth corner turns the face round. With an identity matrix the face
    // 0, 2, 6, 4 lies at x = -0.5 but its normal points to +x, so it becomes 0, 4, 6, 2. Testing
    // the transformed corners makes this hold for mirroring matrices too.
    if (glm::dot(glm::cross(c[q[1]] - c[q[0]], c[q[2]] - c[q[0]]), fc - centre) < 0) std::swap(q[1], q[3]);
    // The quad is cut along its diagonal from q[0] to q[2], and both halves keep its winding.
    const int tris[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    for (int t : tris) indices.push_back(base + t);
    areas.push_back(static_cast<std::uint8_t>(area));
    areas.push_back(static_cast<std::uint8_t>(area));
  }
}

void NavGeometry::add_mesh(const std::vector<Vec3>& verts, const std::vector<std::uint32_t>& tris, const Mat4& m,
                           int area) {
  const int base = static_cast<int>(vertices.size());
  for (Vec3 v : verts) vertices.push_back(Vec3(m * Vec4(v, 1)));
  // A mirroring matrix reverses the winding. The last two indices are swapped below to undo that;
  // otherwise floors would face down and fail the slope test in build.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  areas.resize(triangle_count(), nav_areas::kWalkable);
  // One or two indices left over at the end are ignored.
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    indices.push_back(base + static_cast<int>(tris[i]));
    indices.push_back(base + static_cast<int>(tris[mirrored ? i + 2 : i + 1]));
    indices.push_back(base + static_cast<int>(tris[mirrored ? i + 1 : i + 2]));
    areas.push_back(static_cast<std::uint8_t>(area));
  }
}

// Identifies a bake by its input: geometry, areas and settings. A new setting that changes the
// bake has to be mixed in here, or two different bakes would share a hash.
std::uint64_t NavGeometry::hash(const NavMeshBuildSettings& s) const {
  std::uint64_t h = 1469598103934665603ull;
  h = fnv(h, vertices.data(), vertices.size() * sizeof(Vec3));
  h = fnv(h, indices.data(), indices.size() * sizeof(int));
  // A triangle without an area counts as 0, the same value build gives it.
  for (std::size_t i = 0; i < triangle_count(); ++i)
    h = fnv_value(h, i < areas.size() ? areas[i] : std::uint8_t{0});
  for (float f : {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_max_climb, s.agent_max_slope,
                  s.edge_max_length, s.edge_max_error, s.detail_sample_distance, s.detail_sample_max_error})
    h = fnv_value(h, f);
  for (int i : {s.region_min_size, s.region_merge_size, s.verts_per_poly, static_cast<int>(s.partition)}) h = fnv_value(h, i);
  h = fnv_value(h, s.tile_size);
  // Whether there is a keep point is hashed before the point itself, so having none differs from
  // having one at the origin.
  h = fnv_value(h, s.keep_connected_to.has_value());
  if (s.keep_connected_to) h = fnv_value(h, *s.keep_connected_to);
  return h;
}

// =============================================================================================
// Building

namespace {

// Detour's polygon references have 32 bits, at least 10 of them its salt: the tile's index and
// the polygon's index within its tile share the other 22.
constexpr int kTileAndPolyBits = 22;
// More tiles than this would leave a tile too few polygons.
constexpr int kMaxTileBits = 12;
// The smallest tile_size, in cells, that build accepts apart from 0, which asks for a single tile.
constexpr int kMinTileSize = 16;
// Cells on a tile's side at most: a bound on the bake's working memory.
constexpr int kMaxTileCells = 4096;

// Bits to number n things (Detour rounds its counts up to a power of two the same way).
int bits_for(long long n) {
  // Five things need 3 bits, four need 2, and a single one needs 0.
  int b = 0;
  while ((1LL << b) < n) ++b;
  return b;
}

// The buffer comes from Detour's allocator, so it has to go back through dtFree and not delete.
struct DetourFree {
  void operator()(unsigned char* p) const { dtFree(p); }
};

// One tile in Detour's form, owned until the mesh takes it.
struct TileData {
  // Null when the tile held nothing walkable.
  std::unique_ptr<unsigned char, DetourFree> data;
  int size = 0;
};

// Bakes the level tile by tile. Each tile's heightfield reaches a border beyond the tile, so that
// walls just over the edge still push the walkable area back and the polygons of neighbouring
// tiles meet edge to edge; only the tile itself is kept. The triangles are sorted into the tiles
// they reach once, up front, so a tile looks only at its own.
class TileBaker {
 public:
  // Sorts triangles into tiles by counting: one pass counts the entries of each tile, a running
  // sum turns counts into start positions, and a second pass writes the triangle numbers. The
  // geometry, areas and settings are kept by reference and must outlive the baker.
  TileBaker(rcContext& ctx, const NavGeometry& geo, const std::vector<unsigned char>& tri_areas, const rcConfig& cfg,
            const NavMeshBuildSettings& settings, int tiles_x, int tiles_z)
      : ctx_(ctx), geo_(geo), tri_areas_(tri_areas), cfg_(cfg), settings_(settings), tiles_x_(tiles_x) {
    const int ntris = static_cast<int>(geo.triangle_count());
    std::vector<int> reach(4 * static_cast<std::size_t>(ntris));  // tile range of each triangle: x0, x1, z0, z1
    // One entry longer than the tiles, and counts go one place to the right. Counts of 2, 0 and 3
    // sum up to 0, 2, 2, 5, so the third tile owns ids_[2] to ids_[4].
    first_.assign(static_cast<std::size_t>(tiles_x * tiles_z) + 1, 0);
    for (int t = 0; t < ntris; ++t) {
      Vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
      for (int k = 0; k < 3; ++k) {
        const Vec3 v = geo.vertices[static_cast<std::size_t>(geo.indices[static_cast<std::size_t>(3 * t + k)])];
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      int* r = &reach[4 * static_cast<std::size_t>(t)];
      span(lo.x, hi.x, cfg.bmin[0], tiles_x, r[0], r[1]);
      span(lo.z, hi.z, cfg.bmin[2], tiles_z, r[2], r[3]);
      for (int z = r[2]; z <= r[3]; ++z)
        for (int x = r[0]; x <= r[1]; ++x) ++first_[static_cast<std::size_t>(z * tiles_x + x) + 1];
    }
    for (std::size_t i = 1; i < first_.size(); ++i) first_[i] += first_[i - 1];
    ids_.resize(static_cast<std::size_t>(first_.back()));
    // A write position for each tile. It is a copy because the filling moves it on while first_
    // must keep the starts.
    std::vector<int> fill(first_.begin(), first_.end() - 1);
    for (int t = 0; t < ntris; ++t) {
      const int* r = &reach[4 * static_cast<std::size_t>(t)];
      for (int z = r[2]; z <= r[3]; ++z)
        for (int x = r[0]; x <= r[1]; ++x) ids_[static_cast<std::size_t>(fill[static_cast<std::size_t>(z * tiles_x + x)]++)] = t;
    }
  }

  // Bakes tile (x, z): `out` stays empty when nothing walkable lies in it. False on a failure
  // (Recast has logged it).
  bool bake(int x, int z, TileData& out, int& polys) {
    out = TileData{};
    polys = 0;
    const std::size_t tile = static_cast<std::size_t>(z * tiles_x_ + x);
    const int begin = first_[tile], end = first_[tile + 1];
    if (begin == end) return true;
    tris_.clear();
    areas_.clear();
    for (int i = begin; i < end; ++i) {
      const int t = ids_[static_cast<std::size_t>(i)];
      // The indices still refer to the whole vertex array, which is passed to Recast unchanged, so
      // nothing is renumbered.
      tris_.insert(tris_.end(), &geo_.indices[static_cast<std::size_t>(3 * t)], &geo_.indices[static_cast<std::size_t>(3 * t)] + 3);
      areas_.push_back(tri_areas_[static_cast<std::size_t>(t)]);
    }

    // A copy for this tile; cfg_ keeps the bounds of the level, from which every tile is placed.
    rcConfig cfg = cfg_;
    const float tile_w = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // With 64 cells of 0.25 a tile is 16 wide, and a border of 5 cells adds 1.25. For a level
    // starting at 0, tile 1 then covers 14.75 to 33.25, which is the 74 cells set as its width.
    cfg.bmin[0] = cfg_.bmin[0] + static_cast<float>(x) * tile_w - pad;
    cfg.bmin[2] = cfg_.bmin[2] + static_cast<float>(z) * tile_w - pad;
    cfg.bmax[0] = cfg_.bmin[0] + static_cast<float>(x + 1) * tile_w + pad;
    cfg.bmax[2] = cfg_.bmin[2] + static_cast<float>(z + 1) * tile_w + pad;
    cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;

    // Each stage's input is freed as soon as the next stage has what it needs.
    RecastPtr<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    // The list of this tile's triangles is not empty here, so there is a first vertex. The
    // vertices are read as packed triples of floats.
    const float* verts = &geo_.vertices[0].x;
    if (!rcRasterizeTriangles(&ctx_, verts, static_cast<int>(geo_.vertices.size()), tris_.data(), areas_.data(),
                              static_cast<int>(areas_.size()), *solid, cfg.walkableClimb))
      return false;
    // The order matters: this filter can make spans walkable again and would undo the ledge filter
    // if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    solid.reset();
    // An empty result is a success with no data, here and at the two similar checks below; only a
    // failed Recast call returns false.
    if (chf->spanCount == 0) return true;
    // Takes the agent's radius off the walkable area, so that queries can treat the agent as a
    // point.
    if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return false;
    switch (settings_.partition) {
      case NavPartition::watershed:
        // The watershed regions grow from the distance field, so it has to be built first. The
        // other two methods do without it.
        if (!rcBuildDistanceField(&ctx_, *chf) ||
            !rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
          return false;
        break;
      case NavPartition::monotone:
        if (!rcBuildRegionsMonotone(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
        break;
      case NavPartition::layers:
        if (!rcBuildLayerRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea)) return false;
        break;
    }
    RecastPtr<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    if (cset->nconts == 0) return true;
    RecastPtr<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    // The contours can go now, but the compact heightfield stays until the detail mesh has taken
    // its heights from it.
    cset.reset();
    if (pmesh->npolys == 0) return true;
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx_, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
      return false;
    chf.reset();

    // Recast's area a + 1 is our area a; each polygon's flags hold the bit of its area.
    flags_.resize(static_cast<std::size_t>(pmesh->npolys));
    // Area 2 went into Recast as 3; it is stored as 2 again and gets the flag 1 << 2 = 4. Query
    // filters test these same bits.
    for (int i = 0; i < pmesh->npolys; ++i) {
      const int area = pmesh->areas[i] - 1;
      pmesh->areas[i] = static_cast<unsigned char>(area);
      flags_[static_cast<std::size_t>(i)] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams params;
    // Zeroes the fields not set below as well, among them the off-mesh connections, so the tile
    // has none.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = flags_.data();
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants these three in world units, so they come from the settings and not from cfg,
    // which holds them in cells.
    params.walkableHeight = settings_.agent_height;
    params.walkableRadius = settings_.agent_radius;
    params.walkableClimb = settings_.agent_max_climb;
    params.tileX = x;
    // Detour's tile grid calls its second axis y; in the world it runs along z.
    params.tileY = z;
    // Recast has already taken the border off these bounds. Those in cfg still include it and
    // would make neighbouring tiles overlap.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &out.size)) {
      log::error("Navigation mesh: Detour could not take the polygons of tile " + std::to_string(x) + ", " +
                 std::to_string(z) + " (too many vertices?)");
      return false;
    }
    // From here on the buffer is freed with out unless the mesh takes it over.
    out.data.reset(data);
    polys = pmesh->npolys;
    return true;
  }

 private:
  // The tiles whose bordered bounds [lo - pad, hi + pad] along one axis overlap.
  void span(float lo, float hi, float origin, int count, int& a, int& b) const {
    // With tiles 16 wide, a pad of 1.25 and origin 0, a triangle from 15 to 17 spans floor(13.75 /
    // 16) = 0 to floor(18.25 / 16) = 1. The clamp puts what touches the outer edge of the level
    // into the last tile instead of one past it.
    const float tile_w = static_cast<float>(cfg_.tileSize) * cfg_.cs;
    const float pad = static_cast<float>(cfg_.borderSize) * cfg_.cs;
    a = std::clamp(static_cast<int>(std::floor((lo - pad - origin) / tile_w)), 0, count - 1);
    b = std::clamp(static_cast<int>(std::floor((hi + pad - origin) / tile_w)), 0, count - 1);
  }

  rcContext& ctx_;
  const NavGeometry& geo_;
  const std::vector<unsigned char>& tri_areas_;
  const rcConfig cfg_;
  const NavMeshBuildSettings& settings_;
  const int tiles_x_;
  std::vector<int> first_;  // tile i's triangles are ids_[first_[i] .. first_[i + 1])
  std::vector<int> ids_;
  // Reused from tile to tile.
  std::vector<int> tris_;
  std::vector<unsigned char> areas_;
  std::vector<unsigned short> flags_;
};

}  // namespace

// Scratch space for queries, kept with the mesh so that a query need not allocate these arrays.
// Const queries write to it too, and each overwrites what the last one left.
struct NavMesh::Detail {
  dtQueryFilter filter;
  dtPolyRef polys[kMaxPathPolys];
  // Three floats for each corner of a path.
  float straight[kMaxPathPolys * 3];
  unsigned char straight_flags[kMaxPathPolys];
  dtPolyRef straight_refs[kMaxPathPolys];
};

// The query refers to the mesh, so it is freed first.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// Only allocates the Detour mesh, and mesh_ may be null afterwards; build checks that and
// initialises it.
std::shared_ptr<NavMesh> NavMesh::allocate(const NavMeshBuildSettings& settings, std::uint64_t hash) {
  std::shared_ptr<NavMesh> nm(new NavMesh());
  nm->settings_ = settings;
  nm->hash_ = hash;
  nm->detail_ = std::make_unique<Detail>();
  nm->mesh_ = dtAllocNavMesh();
  return nm;
}

// Needs a mesh that is already initialised. finish relies on the query for its keep point, so this
// must run before it.
bool NavMesh::start_queries() {
  query_ = dtAllocNavMeshQuery();
  return query_ && !dtStatusFailed(query_->init(mesh_, kMaxQueryNodes));
}

// Returns null after logging the reason when the input is refused, a tile fails or nothing
// walkable is left. Input and sizes are checked before any baking starts.
std::shared_ptr<NavMesh> NavMesh::build(const NavGeometry& geo, const NavMeshBuildSettings& s) {
  // --- check the input ---
  const int nverts = static_cast<int>(geo.vertices.size());
  const int ntris = static_cast<int>(geo.triangle_count());
  if (ntris == 0) {
    log::warning("Navigation mesh: no triangles to bake");
    return nullptr;
  }
  // Adding the three coordinates tests them together, as one infinity or NaN makes the sum not
  // finite.
  if (geo.indices.size() % 3 != 0 ||
      std::any_of(geo.indices.begin(), geo.indices.end(), [&](int i) { return i < 0 || i >= nverts; }) ||
      std::any_of(geo.vertices.begin(), geo.vertices.end(), [](Vec3 v) { return !std::isfinite(v.x + v.y + v.z); })) {
    log::error("Navigation mesh: the triangles are malformed (indices out of range or vertices not finite)");
    return nullptr;
  }
  // Written as !(x > 0) so that a NaN is refused as well, which x <= 0 would let through.
  if (!(s.cell_size > 0) || !(s.cell_height > 0) || !(s.agent_height > 0) || s.agent_radius < 0 ||
      s.agent_max_climb < 0 || s.verts_per_poly < 3 || s.verts_per_poly > DT_VERTS_PER_POLYGON ||
      (s.tile_size != 0 && s.tile_size < kMinTileSize)) {
    log::error("Navigation mesh: the build settings are out of range");
    return nullptr;
  }

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = std::clamp(s.agent_max_slope, 0.0f, 90.0f);
  // Height and radius are rounded up and climb down, so rounding never lets an agent through where
  // it would not fit. With cells 0.5 high, a height of 1.7 becomes 4 cells and a climb of 0.9
  // becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(std::max(0.0f, s.edge_max_length) / cfg.cs);
  cfg.maxSimplificationError = std::max(0.0f, s.edge_max_error);
  // The settings give the side of a square in cells and Recast wants its area: 8 becomes 64.
  cfg.minRegionArea = s.region_min_size * s.region_min_size;
  cfg.mergeRegionArea = s.region_merge_size * s.region_merge_size;
  cfg.maxVertsPerPoly = s.verts_per_poly;
  // The distance is given in cells, so 6 with cells of 0.25 is 1.5 in the world. Below 0.9 it
  // becomes 0, which turns the extra height samples off.
  cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
  cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
  // Erosion looks walkableRadius cells round a cell, and the region and contour passes a few more.
  cfg.borderSize = cfg.walkableRadius + 3;
  // Covers every vertex, including those no triangle uses.
  rcCalcBounds(&geo.vertices[0].x, nverts, cfg.bmin, cfg.bmax);

  // --- the tiles ---
  const auto cells = [&](int axis) {
    // Worked out in doubles, so that an enormous level can be refused below before any count is
    // cast to int. A level without extent on an axis still gets one cell.
    return std::max(1.0, std::floor((static_cast<double>(cfg.bmax[axis]) - cfg.bmin[axis]) / cfg.cs + 0.5));
  };
  const double cells_x = cells(0), cells_z = cells(2);
  // Size 0 means one tile as long as the longer side, and a larger size is cut down to that. For
  // 300 x 100 cells, size 0 gives one tile of 300, while size 64 gives 5 x 2 tiles.
  const double tile = s.tile_size == 0 ? std::max(cells_x, cells_z) : std::min<double>(s.tile_size, std::max(cells_x, cells_z));
  const double tiles_x = std::ceil(cells_x / tile), tiles_z = std::ceil(cells_z / tile);
  if (tile > kMaxTileCells || tiles_x * tiles_z > static_cast<double>(1 << kMaxTileBits)) {
    log::error("Navigation mesh: the level is too large for the cell size (" + std::to_string(static_cast<long long>(cells_x)) +
               " x " + std::to_string(static_cast<long long>(cells_z)) + " cells)");
    return nullptr;
  }
  cfg.tileSize = static_cast<int>(tile);

  // Slopes steeper than the limit, and triangles marked not walkable, are obstacles. Recast's
  // area 0 means "none", so our area a is Recast's a + 1.
  std::vector<unsigned char> tri_areas(static_cast<std::size_t>(ntris));
  // The y of a unit normal is the cosine of the slope, so a limit of 45 degrees asks for more than
  // about 0.707. Faces looking down have a negative y and fail.
  const float walkable_y = std::cos(glm::radians(cfg.walkableSlopeAngle));
  for (int t = 0; t < ntris; ++t) {
    const Vec3 a = geo.vertices[static_cast<std::size_t>(geo.indices[3 * t])];
    const Vec3 b = geo.vertices[static_cast<std::size_t>(geo.indices[3 * t + 1])];
    const Vec3 c = geo.vertices[static_cast<std::size_t>(geo.indices[3 * t + 2])];
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    const int area = static_cast<std::size_t>(t) < geo.areas.size() ? geo.areas[static_cast<std::size_t>(t)] : 0;
    // The length is tested first, so a triangle without area is refused before the division.
    const bool walkable = len > 0 && n.y / len > walkable_y && area != nav_areas::kNotWalkable && area < nav_areas::kCount;
    tri_areas[static_cast<std::size_t>(t)] = walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
  }

  // --- Recast, a tile at a time ---
  BuildContext ctx;
  const int ntx = static_cast<int>(tiles_x), ntz = static_cast<int>(tiles_z);
  std::vector<TileData> tiles;
  int max_polys = 0;
  {
    // The baker has a scope of its own, so its working buffers are gone before Detour builds the
    // mesh.
    TileBaker baker(ctx, geo, tri_areas, cfg, s, ntx, ntz);
    for (int z = 0; z < ntz; ++z)
      for (int x = 0; x < ntx; ++x) {
        TileData t;
        int polys = 0;
        // One failed tile gives up the whole bake, while a tile with nothing walkable is simply
        // left out.
        if (!baker.bake(x, z, t, polys)) return nullptr;
        if (!t.data) continue;
        max_polys = std::max(max_polys, polys);
        tiles.push_back(std::move(t));
      }
  }
  if (tiles.empty()) {
    log::warning("Navigation mesh: nothing walkable in the geometry");
    return nullptr;
  }

  // --- Detour ---
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  // Must be the same corner from which bake places its tiles, because Detour finds a tile from a
  // position by dividing from here.
  rcVcopy(params.orig, cfg.bmin);
  params.tileWidth = params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
  // Counts every place in the grid, including those whose tile stayed empty.
  params.maxTiles = ntx * ntz;
  params.maxPolys = max_polys;
  // 100 tiles take 7 bits and leave 15, so up to 32768 polygons fit in one tile.
  if (bits_for(params.maxTiles) + bits_for(params.maxPolys) > kTileAndPolyBits) {
    log::error("Navigation mesh: too many polygons for the tiles (" + std::to_string(params.maxTiles) + " tiles, up to " +
               std::to_string(max_polys) + " polygons in one); use smaller tiles");
    return nullptr;
  }
  std::shared_ptr<NavMesh> nm = allocate(s, geo.hash(s));
  if (!nm->mesh_ || dtStatusFailed(nm->mesh_->init(&params))) {
    log::error("Navigation mesh: Detour could not set up the mesh");
    return nullptr;
  }
  for (TileData& t : tiles) {
    // The mesh frees a tile it took; one it refused stays ours.
    if (dtStatusFailed(nm->mesh_->addTile(t.data.get(), t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      log::error("Navigation mesh: Detour could not take a tile");
      return nullptr;
    }
    static_cast<void>(t.data.release());
  }
  nm->tile_count_ = static_cast<int>(tiles.size());
  tiles.clear();
  if (!nm->start_queries()) {
    log::error("Navigation mesh: Detour could not set up its queries");
    return nullptr;
  }
  nm->bounds_min_ = Vec3{cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]};
  // Raised by the agent's height, so that the bounds also hold an agent standing on the highest
  // point.
  nm->bounds_max_ = Vec3{cfg.bmax[0], cfg.bmax[1] + static_cast<float>(cfg.walkableHeight) * cfg.ch, cfg.bmax[2]};
  if (!nm->finish()) return nullptr;
  return nm;
}

namespace {

// The area of a polygon seen from above.
float plan_area(const dtMeshTile& tile, const dtPoly& poly) {
  // Sums the cross products of neighbouring corners in x and z, which gives twice the area with a
  // sign that depends on the winding. A rectangle of 2 by 3 sums to 12 and so gives 6.
  float twice = 0;
  for (int i = 0, n = poly.vertCount; i < n; ++i) {
    const float* a = &tile.verts[3 * poly.verts[i]];
    const float* b = &tile.verts[3 * poly.verts[(i + 1) % n]];
    twice += a[0] * b[2] - b[0] * a[2];
  }
  return std::fabs(twice) / 2;
}

}  // namespace

// Drops what cannot be used, and counts what is left. Recast drops islands smaller than
// region_min_size within a tile but keeps whatever reaches a tile's edge, so an island cut by
// tile borders is weighed here, whole. Then, with a keep point, everything not connected to it
// goes. A dropped polygon keeps no flags, so no filter passes it.
bool NavMesh::finish() {
  const dtNavMesh& nav = *mesh_;  // Detour lends its tiles through a const mesh only
  // The polygons numbered tile after tile.
  std::vector<int> first(static_cast<std::size_t>(nav.getMaxTiles()) + 1, 0);
  // A running sum: tiles with 5, 0 and 3 polygons start at 0, 5 and 5, and the last entry, 8, is
  // the total.
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    first[static_cast<std::size_t>(t) + 1] = first[static_cast<std::size_t>(t)] + (tile && tile->header ? tile->header->polyCount : 0);
  }
  // Turns a Detour reference into that running number; polygon 2 of the third tile above is 5 + 2
  // = 7.
  const auto index_of = [&](dtPolyRef ref) {
    unsigned int salt = 0, it = 0, ip = 0;
    nav.decodePolyId(ref, salt, it, ip);
    return static_cast<std::size_t>(first[it]) + ip;
  };

  // Connected parts: a flood over the links, which join polygons across tile borders too.
  struct Part {
    // Summed as seen from above, in world units.
    float area = 0;
    bool several_tiles = false;
  };
  // -1 marks a polygon not reached yet. Those that are not ground polygons keep it for good.
  std::vector<int> part_of(static_cast<std::size_t>(first.back()), -1);
  std::vector<Part> parts;
  std::vector<dtPolyRef> open;
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = nav.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i) {
      // A reference is the tile's base with the polygon's index in its low bits.
      const dtPolyRef seed = base | static_cast<dtPolyRef>(i);
      if (tile->polys[i].getType() != DT_POLYTYPE_GROUND || part_of[index_of(seed)] >= 0) continue;
      const int id = static_cast<int>(parts.size());
      Part part;
      // Marked when pushed and not when taken out, so no polygon enters the list twice and its
      // area is added once.
      part_of[index_of(seed)] = id;
      open.push_back(seed);
      while (!open.empty()) {
        const dtPolyRef ref = open.back();
        open.pop_back();
        const dtMeshTile* at = nullptr;
        const dtPoly* poly = nullptr;
        // The unchecked lookup is enough, as these references come from the mesh itself.
        nav.getTileAndPolyByRefUnsafe(ref, &at, &poly);
        part.area += plan_area(*at, *poly);
        part.several_tiles = part.several_tiles || at != tile;
        // A polygon's links form a chain through its tile's link array, ending at DT_NULL_LINK.
        for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = at->links[l].next) {
          const dtPolyRef next = at->links[l].ref;
          if (!next) continue;
          const dtMeshTile* next_tile = nullptr;
          const dtPoly* next_poly = nullptr;
          nav.getTileAndPolyByRefUnsafe(next, &next_tile, &next_poly);
          int& p = part_of[index_of(next)];
          if (p < 0 && next_poly->getType() == DT_POLYTYPE_GROUND) {
            p = id;
            open.push_back(next);
          }
        }
      }
      parts.push_back(part);
    }
  }

  std::vector<char> keep(parts.size(), 1);
  // The smallest island in world units: a size of 8 with cells of 0.25 is 64 x 0.0625 = 4.
  const float min_area = static_cast<float>(settings_.region_min_size * settings_.region_min_size) * settings_.cell_size *
                         settings_.cell_size;
  // A part within a single tile was already judged by Recast, so only those across several tiles
  // are weighed.
  for (std::size_t p = 0; p < parts.size(); ++p)
    if (parts[p].several_tiles && parts[p].area < min_area) keep[p] = 0;
  // Clears the flags of every polygon whose part is not kept and returns how many remain. It only
  // takes away, and keep only goes from 1 to 0, so it can run a second time.
  const auto drop = [&] {
    int left = 0;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
      const dtMeshTile* tile = nav.getTile(t);
      if (!tile || !tile->header) continue;
      const dtPolyRef base = nav.getPolyRefBase(tile);
      for (int i = 0; i < tile->header->polyCount; ++i) {
        const int p = part_of[static_cast<std::size_t>(first[static_cast<std::size_t>(t)] + i)];
        if (p < 0) continue;
        if (keep[static_cast<std::size_t>(p)])
          ++left;
        else
          mesh_->setPolyFlags(base | static_cast<dtPolyRef>(i), 0);
      }
    }
    return left;
  };
  // Runs before the keep point is looked up, so that the search can't settle on an island that was
  // just dropped.
  polygon_count_ = drop();

  if (settings_.keep_connected_to) {
    const Vec3 p = *settings_.keep_connected_to;
    dtPolyRef start = 0;
    float nearest[3];
    const Vec3 ext = search_extents();
    query_->findNearestPoly(&p.x, &ext.x, &filter(nav_areas::kAll), &start, nearest);
    if (!start) {
      log::warning("Navigation mesh: no mesh near the point to keep; keeping every part");
    } else {
      const int kept = part_of[index_of(start)];
      // Narrows the earlier choice and never brings a dropped part back.
      for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = keep[i] && static_cast<int>(i) == kept;
      polygon_count_ = drop();
    }
  }
  if (polygon_count_ == 0) {
    log::warning("Navigation mesh: nothing walkable in the geometry");
    return false;
  }
  return true;
}

// =============================================================================================
// Queries

const dtQueryFilter& NavMesh::filter(AreaMask areas) const {
  // Changes the one shared filter and returns a reference to it, so the result holds only until
  // the next call with another mask.
  detail_->filter.setIncludeFlags(static_cast<unsigned short>(areas & nav_areas::kAll));
  detail_->filter.setExcludeFlags(0);
  return detail_->filter;
}

Vec3 NavMesh::search_extents() const {
  // Half sizes of the box in which a query looks for its polygon. A radius of 0.4 would give 0.8
  // and is raised to 1.
  const float r = std::max(1.0f, 2 * settings_.agent_radius);
  return {r, std::max(2.0f, settings_.agent_height), r};
}

std::optional<Vec3> NavMesh::sample_position(Vec3 point, float max_distance, AreaMask areas) const {
  // Written so that a NaN distance is refused along with a negative one.
  if (!(max_distance >= 0) || !std::isfinite(point.x + point.y + point.z)) return std::nullopt;
  const dtQueryFilter& f = filter(areas);
  dtPolyRef ref = 0;
  float nearest[3];
  // A point near the mesh is settled by a small search: nothing outside a box lies nearer than
  // what was found inside it within its half size.
  const float small = std::min(max_distance, 2 * settings_.cell_size + settings_.agent_max_climb);
  if (small > 0) {
    const Vec3 ext{small};
    query_->findNearestPoly(&point.x, &ext.x, &f, &ref, nearest);
    // The box reaches further at its corners than small, so a hit there may not be the nearest. It
    // is ignored and the wide search decides.
    if (ref && glm::length(Vec3{nearest[0], nearest[1], nearest[2]} - point) <= small)
      return Vec3{nearest[0], nearest[1], nearest[2]};
  }
  // A distance of 0 still needs a box with some size to find the polygon under the point.
  const Vec3 ext{std::max(max_distance, 1e-3f)};
  ref = 0;
  query_->findNearestPoly(&point.x, &ext.x, &f, &ref, nearest);
  if (!ref) return std::nullopt;
  const Vec3 found{nearest[0], nearest[1], nearest[2]};
  // The box holds points further away than allowed: with a limit of 2, one that is 1.9 off along
  // two axes is about 2.69 away.
  if (glm::length(found - point) > max_distance) return std::nullopt;
  return found;
}

// Snaps both ends to the mesh, finds the chain of polygons between them and pulls it straight into
// corners. The corners run from the snapped start to the snapped end, and are left empty when the
// result is invalid.
NavPathStatus NavMesh::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, AreaMask areas) const {
  corners.clear();
  const dtQueryFilter& f = filter(areas);
  const Vec3 ext = search_extents();
  dtPolyRef start = 0, end = 0;
  float start_pos[3], end_pos[3];
  query_->findNearestPoly(&from.x, &ext.x, &f, &start, start_pos);
  query_->findNearestPoly(&to.x, &ext.x, &f, &end, end_pos);
  if (!start || !end) return NavPathStatus::invalid;
  Detail& d = *detail_;
  int npolys = 0;
  query_->findPath(start, end, start_pos, end_pos, &f, d.polys, &npolys, kMaxPathPolys);
  if (npolys == 0) return NavPathStatus::invalid;
  // When the end can't be reached, Detour returns the chain to the polygon nearest to it, so a
  // different last polygon tells a partial path.
  const bool partial = d.polys[npolys - 1] != end;
  // Moves the end onto the last polygon reached; the corners would otherwise aim at a point
  // outside the chain.
  if (partial) query_->closestPointOnPoly(d.polys[npolys - 1], end_pos, end_pos, nullptr);
  int nstraight = 0;
  query_->findStraightPath(start_pos, end_pos, d.polys, npolys, d.straight, d.straight_flags, d.straight_refs, &nstraight,
                           kMaxPathPolys, 0);
  corners.reserve(static_cast<std::size_t>(nstraight));
  for (int i = 0; i < nstraight; ++i) corners.push_back(Vec3{d.straight[3 * i], d.straight[3 * i + 1], d.straight[3 * i + 2]});
  return partial ? NavPathStatus::partial : NavPathStatus::complete;
}

// Returns the point where the way along the mesh is blocked, or nothing when the line reaches
// `to`.
std::optional<Vec3> NavMesh::raycast(Vec3 from, Vec3 to, AreaMask areas) const {
  const dtQueryFilter& f = filter(areas);
  const Vec3 ext = search_extents();
  dtPolyRef start = 0;
  float start_pos[3];
  query_->findNearestPoly(&from.x, &ext.x, &f, &start, start_pos);
  // With no mesh near the start the way counts as blocked right there.
  if (!start) return from;
  float t = 0, normal[3];
  int n = 0;
  query_->raycast(start, start_pos, &to.x, &f, &t, normal, detail_->polys, &n, kMaxPathPolys);
  // Detour sets t to a huge value when nothing was hit, and a hit lies between 0 and 1.
  if (t > 1) return std::nullopt;
  const Vec3 s{start_pos[0], start_pos[1], start_pos[2]};
  // Measured from the snapped start, since t refers to that. With t at 0.25, a line from x = 0 to
  // x = 8 stops at 2. The height comes from the straight line and not from the mesh surface.
  return s + (to - s) * t;
}

}  // namespace engine
