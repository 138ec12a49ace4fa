#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "engine/util/log.h"

namespace engine {

namespace {

constexpr int kMaxPathPolys = 1024;
constexpr int kMaxQueryNodes = 8192;

// Recast reports its errors through a context; ours go to the game's log.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    const std::string text = "Navigation mesh: " + std::string(msg, static_cast<std::size_t>(std::max(0, len)));
    if (category == RC_LOG_ERROR)
      log::error(text);
    else if (category == RC_LOG_WARNING)
      log::warning(text);
  }
};

template <class T, void (*Free)(T*)>
struct RecastPtr {
  T* p = nullptr;
  ~RecastPtr() {
    if (p) Free(p);
  }
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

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
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
  areas.resize(triangle_count() - 1, nav_areas::kWalkable);
  areas.push_back(static_cast<std::uint8_t>(area));
}

void NavGeometry::add_box(const Mat4& m, int area) {
  Vec3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = Vec3(m * Vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f));
  const Vec3 centre = Vec3(m * Vec4(0, 0, 0, 1));
  // Each face as a quad; the winding is chosen so that the face looks away from the centre.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), c, c + 8);
  areas.resize(triangle_count(), nav_areas::kWalkable);
  for (const auto& f : faces) {
    const Vec3 fc = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
    int q[4] = {f[0], f[1], f[2], f[3]};
    if (glm::dot(glm::cross(c[q[1]] - c[q[0]], c[q[2]] - c[q[0]]), fc - centre) < 0) std::swap(q[1], q[3]);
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
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  areas.resize(triangle_count(), nav_areas::kWalkable);
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    indices.push_back(base + static_cast<int>(tris[i]));
    indices.push_back(base + static_cast<int>(tris[mirrored ? i + 2 : i + 1]));
    indices.push_back(base + static_cast<int>(tris[mirrored ? i + 1 : i + 2]));
    areas.push_back(static_cast<std::uint8_t>(area));
  }
}

std::uint64_t NavGeometry::hash(const NavMeshBuildSettings& s) const {
  std::uint64_t h = 1469598103934665603ull;
  h = fnv(h, vertices.data(), vertices.size() * sizeof(Vec3));
  h = fnv(h, indices.data(), indices.size() * sizeof(int));
  for (std::size_t i = 0; i < triangle_count(); ++i)
    h = fnv_value(h, i < areas.size() ? areas[i] : std::uint8_t{0});
  for (float f : {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_max_climb, s.agent_max_slope,
                  s.edge_max_length, s.edge_max_error, s.detail_sample_distance, s.detail_sample_max_error})
    h = fnv_value(h, f);
  for (int i : {s.region_min_size, s.region_merge_size, s.verts_per_poly, static_cast<int>(s.partition)}) h = fnv_value(h, i);
  h = fnv_value(h, s.keep_connected_to.has_value());
  if (s.keep_connected_to) h = fnv_value(h, *s.keep_connected_to);
  return h;
}

// =============================================================================================
// Building

struct NavMesh::Detail {
  dtQueryFilter filter;
  dtPolyRef polys[kMaxPathPolys];
  float straight[kMaxPathPolys * 3];
  unsigned char straight_flags[kMaxPathPolys];
  dtPolyRef straight_refs[kMaxPathPolys];
};

NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::build(const NavGeometry& geo, const NavMeshBuildSettings& s) {
  // --- check the input ---
  const int nverts = static_cast<int>(geo.vertices.size());
  const int ntris = static_cast<int>(geo.triangle_count());
  if (ntris == 0) {
    log::warning("Navigation mesh: no triangles to bake");
    return nullptr;
  }
  if (geo.indices.size() % 3 != 0 ||
      std::any_of(geo.indices.begin(), geo.indices.end(), [&](int i) { return i < 0 || i >= nverts; }) ||
      std::any_of(geo.vertices.begin(), geo.vertices.end(), [](Vec3 v) { return !std::isfinite(v.x + v.y + v.z); })) {
    log::error("Navigation mesh: the triangles are malformed (indices out of range or vertices not finite)");
    return nullptr;
  }
  if (!(s.cell_size > 0) || !(s.cell_height > 0) || !(s.agent_height > 0) || s.agent_radius < 0 ||
      s.agent_max_climb < 0 || s.verts_per_poly < 3 || s.verts_per_poly > DT_VERTS_PER_POLYGON) {
    log::error("Navigation mesh: the build settings are out of range");
    return nullptr;
  }

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = std::clamp(s.agent_max_slope, 0.0f, 90.0f);
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(std::max(0.0f, s.edge_max_length) / cfg.cs);
  cfg.maxSimplificationError = std::max(0.0f, s.edge_max_error);
  cfg.minRegionArea = s.region_min_size * s.region_min_size;
  cfg.mergeRegionArea = s.region_merge_size * s.region_merge_size;
  cfg.maxVertsPerPoly = s.verts_per_poly;
  cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
  cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
  const float* verts = &geo.vertices[0].x;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (static_cast<long long>(cfg.width) * cfg.height > 4096LL * 4096LL) {
    log::error("Navigation mesh: the level is too large for the cell size (" + std::to_string(cfg.width) + " x " +
               std::to_string(cfg.height) + " cells)");
    return nullptr;
  }

  // Slopes steeper than the limit, and triangles marked not walkable, are obstacles. Recast's
  // area 0 means "none", so our area a is Recast's a + 1.
  std::vector<unsigned char> tri_areas(static_cast<std::size_t>(ntris));
  const float walkable_y = std::cos(glm::radians(cfg.walkableSlopeAngle));
  for (int t = 0; t < ntris; ++t) {
    const Vec3 a = geo.vertices[static_cast<std::size_t>(geo.indices[3 * t])];
    const Vec3 b = geo.vertices[static_cast<std::size_t>(geo.indices[3 * t + 1])];
    const Vec3 c = geo.vertices[static_cast<std::size_t>(geo.indices[3 * t + 2])];
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    const int area = static_cast<std::size_t>(t) < geo.areas.size() ? geo.areas[static_cast<std::size_t>(t)] : 0;
    const bool walkable = len > 0 && n.y / len > walkable_y && area != nav_areas::kNotWalkable && area < nav_areas::kCount;
    tri_areas[static_cast<std::size_t>(t)] = walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
  }

  // --- Recast ---
  BuildContext ctx;
  RecastPtr<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
  if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
  if (!rcRasterizeTriangles(&ctx, verts, nverts, geo.indices.data(), tri_areas.data(), ntris, *solid, cfg.walkableClimb))
    return nullptr;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
  if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
  switch (s.partition) {
    case NavPartition::watershed:
      if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;
      break;
    case NavPartition::monotone:
      if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
      break;
    case NavPartition::layers:
      if (!rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea)) return nullptr;
      break;
  }
  RecastPtr<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
  if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  RecastPtr<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
  if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
  if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return nullptr;
  if (pmesh->npolys == 0) {
    log::warning("Navigation mesh: nothing walkable in the geometry");
    return nullptr;
  }

  // --- Detour ---
  std::vector<unsigned short> flags(static_cast<std::size_t>(pmesh->npolys));
  for (int i = 0; i < pmesh->npolys; ++i) {
    const int area = pmesh->areas[i] - 1;
    pmesh->areas[i] = static_cast<unsigned char>(area);
    flags[static_cast<std::size_t>(i)] = static_cast<unsigned short>(1u << area);
  }
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = flags.data();
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_max_climb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size)) {
    log::error("Navigation mesh: Detour could not take the polygons (too many vertices for one tile?)");
    return nullptr;
  }

  std::shared_ptr<NavMesh> nm(new NavMesh());
  nm->settings_ = s;
  nm->hash_ = geo.hash(s);
  nm->detail_ = std::make_unique<Detail>();
  nm->mesh_ = dtAllocNavMesh();
  if (!nm->mesh_ || dtStatusFailed(nm->mesh_->init(data, data_size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    log::error("Navigation mesh: Detour could not set up the mesh");
    return nullptr;
  }
  nm->query_ = dtAllocNavMeshQuery();
  if (!nm->query_ || dtStatusFailed(nm->query_->init(nm->mesh_, kMaxQueryNodes))) {
    log::error("Navigation mesh: Detour could not set up its queries");
    return nullptr;
  }
  nm->bounds_min_ = Vec3{pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
  nm->bounds_max_ = Vec3{pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
  if (!nm->finish(geo)) return nullptr;
  return nm;
}

// Drops the parts that cannot be reached from the keep point, and counts what is left.
bool NavMesh::finish(const NavGeometry&) {
  const dtNavMesh& nav = *mesh_;
  std::vector<dtPolyRef> all;
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = nav.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
      if (tile->polys[i].getType() == DT_POLYTYPE_GROUND) all.push_back(base | static_cast<dtPolyRef>(i));
  }
  if (settings_.keep_connected_to) {
    const Vec3 p = *settings_.keep_connected_to;
    dtPolyRef start = 0;
    float nearest[3];
    const Vec3 ext = search_extents();
    query_->findNearestPoly(&p.x, &ext.x, &filter(nav_areas::kAll), &start, nearest);
    if (!start) {
      log::warning("Navigation mesh: no mesh near the point to keep; keeping every part");
    } else {
      std::unordered_set<dtPolyRef> seen{start};
      std::vector<dtPolyRef> open{start};
      while (!open.empty()) {
        const dtPolyRef ref = open.back();
        open.pop_back();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
          const dtPolyRef next = tile->links[l].ref;
          if (next && seen.insert(next).second) open.push_back(next);
        }
      }
      for (dtPolyRef ref : all)
        if (!seen.count(ref)) mesh_->setPolyFlags(ref, 0);
      polygon_count_ = static_cast<int>(seen.size());
      return true;
    }
  }
  polygon_count_ = static_cast<int>(all.size());
  return true;
}

// =============================================================================================
// Queries

const dtQueryFilter& NavMesh::filter(AreaMask areas) const {
  detail_->filter.setIncludeFlags(static_cast<unsigned short>(areas & nav_areas::kAll));
  detail_->filter.setExcludeFlags(0);
  return detail_->filter;
}

Vec3 NavMesh::search_extents() const {
  const float r = std::max(1.0f, 2 * settings_.agent_radius);
  return {r, std::max(2.0f, settings_.agent_height), r};
}

std::optional<Vec3> NavMesh::sample_position(Vec3 point, float max_distance, AreaMask areas) const {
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
    if (ref && glm::length(Vec3{nearest[0], nearest[1], nearest[2]} - point) <= small)
      return Vec3{nearest[0], nearest[1], nearest[2]};
  }
  const Vec3 ext{std::max(max_distance, 1e-3f)};
  ref = 0;
  query_->findNearestPoly(&point.x, &ext.x, &f, &ref, nearest);
  if (!ref) return std::nullopt;
  const Vec3 found{nearest[0], nearest[1], nearest[2]};
  if (glm::length(found - point) > max_distance) return std::nullopt;
  return found;
}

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
  const bool partial = d.polys[npolys - 1] != end;
  if (partial) query_->closestPointOnPoly(d.polys[npolys - 1], end_pos, end_pos, nullptr);
  int nstraight = 0;
  query_->findStraightPath(start_pos, end_pos, d.polys, npolys, d.straight, d.straight_flags, d.straight_refs, &nstraight,
                           kMaxPathPolys, 0);
  corners.reserve(static_cast<std::size_t>(nstraight));
  for (int i = 0; i < nstraight; ++i) corners.push_back(Vec3{d.straight[3 * i], d.straight[3 * i + 1], d.straight[3 * i + 2]});
  return partial ? NavPathStatus::partial : NavPathStatus::complete;
}

std::optional<Vec3> NavMesh::raycast(Vec3 from, Vec3 to, AreaMask areas) const {
  const dtQueryFilter& f = filter(areas);
  const Vec3 ext = search_extents();
  dtPolyRef start = 0;
  float start_pos[3];
  query_->findNearestPoly(&from.x, &ext.x, &f, &start, start_pos);
  if (!start) return from;
  float t = 0, normal[3];
  int n = 0;
  query_->raycast(start, start_pos, &to.x, &f, &t, normal, detail_->polys, &n, kMaxPathPolys);
  if (t > 1) return std::nullopt;
  const Vec3 s{start_pos[0], start_pos[1], start_pos[2]};
  return s + (to - s) * t;
}

}  // namespace engine
