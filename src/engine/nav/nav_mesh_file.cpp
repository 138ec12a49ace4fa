// A baked navigation mesh kept as a file, so a level that does not change is baked once.
//
// The file: a header (magic, format version, the hash of the geometry and settings it was baked
// from, the mesh's layout, the size and checksum of what follows), then each tile as Detour made
// it. Nothing in it is trusted before it is checked: the reader never goes past the bytes it was
// given, every tile's counts must add up to the tile's size, and every index a query would follow
// must point inside its tile. Detour then checks its own magic and version as it takes a tile.
#include <unistd.h>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/nav/nav_mesh.h"
#include "engine/persist/regular_file.h"
#include "engine/util/log.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'R', 'V', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raised whenever the layout of the file or of what the bake leaves in it changes.
constexpr std::uint32_t kVersion = 1;
// Far above any level of the game (the mission's mesh is well under a megabyte).
constexpr long long kMaxFileSize = 64ll * 1024 * 1024;
constexpr int kMaxTileCount = 1 << 12;
constexpr int kMaxCount = 1 << 20;  // any one count in a tile's header

}  // namespace

// A quick checksum over whole words, for damage rather than malice.
std::uint64_t nav_file_checksum(std::string_view bytes) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
  return h ^ (h >> 32);
}

namespace {

class Writer {
 public:
  template <class T>
  void put(const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof(T));
  }
  void put_bytes(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
  std::string out;
};

// Reads values off the front of a byte range; once a read runs past the end every later read
// fails too, so a caller checks once after a group of reads.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  template <class T>
  bool get(T& v) {
    if (!ok_ || rest_.size() < sizeof(T)) return ok_ = false;
    std::memcpy(&v, rest_.data(), sizeof(T));
    rest_.remove_prefix(sizeof(T));
    return true;
  }
  bool take(std::size_t n, std::string_view& out) {
    if (!ok_ || rest_.size() < n) return ok_ = false;
    out = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return true;
  }
  bool ok() const { return ok_; }
  std::size_t left() const { return rest_.size(); }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

// Coordinates of any level of the game lie well inside this; past it distances could overflow.
constexpr float kMaxCoordinate = 1e6f;  // [Units: m]

bool finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
  return true;
}

// The tile's size as Detour lays it out from its header's counts.
long long tile_size_from(const dtMeshHeader& h) {
  const auto a4 = [](long long x) { return (x + 3) & ~3ll; };
  return a4(sizeof(dtMeshHeader)) + a4(12ll * h.vertCount) + a4(static_cast<long long>(sizeof(dtPoly)) * h.polyCount) +
         a4(static_cast<long long>(sizeof(dtLink)) * h.maxLinkCount) +
         a4(static_cast<long long>(sizeof(dtPolyDetail)) * h.detailMeshCount) + a4(12ll * h.detailVertCount) +
         a4(4ll * h.detailTriCount) + a4(static_cast<long long>(sizeof(dtBVNode)) * h.bvNodeCount) +
         a4(static_cast<long long>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
}

// Whether a tile's data is one of ours, whole: every count fits the size, every index a query
// follows lands inside the tile. `data` is 4-byte aligned (Detour's own allocation).
bool check_tile(const unsigned char* data, std::size_t size, int max_polys, std::string& why) {
  if (size < sizeof(dtMeshHeader)) return why = "a tile is shorter than its header", false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return why = "a tile is not in Detour's format", false;
  for (int c : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                h.bvNodeCount, h.offMeshConCount})
    if (c < 0 || c > kMaxCount) return why = "a tile's counts are out of range", false;
  // Our bakes make no off-mesh links and one detail mesh per polygon; Detour writes a link pool's
  // last entry, so the pool is never empty.
  if (h.polyCount == 0 || h.polyCount > max_polys || h.vertCount == 0 || h.maxLinkCount == 0 ||
      h.detailMeshCount != h.polyCount || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
    return why = "a tile's counts do not fit together", false;
  if (tile_size_from(h) != static_cast<long long>(size)) return why = "a tile's counts do not match its size", false;
  if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0) ||
      !std::isfinite(h.walkableHeight + h.walkableRadius + h.walkableClimb))
    return why = "a tile's bounds are out of range", false;

  const auto a4 = [](std::size_t x) { return (x + 3) & ~std::size_t{3}; };
  const unsigned char* p = data + a4(sizeof(dtMeshHeader));
  const auto* verts = reinterpret_cast<const float*>(p);
  p += a4(12u * static_cast<std::size_t>(h.vertCount));
  const auto* polys = reinterpret_cast<const dtPoly*>(p);
  p += a4(sizeof(dtPoly) * static_cast<std::size_t>(h.polyCount));
  p += a4(sizeof(dtLink) * static_cast<std::size_t>(h.maxLinkCount));
  const auto* details = reinterpret_cast<const dtPolyDetail*>(p);
  p += a4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h.detailMeshCount));
  const auto* detail_verts = reinterpret_cast<const float*>(p);
  p += a4(12u * static_cast<std::size_t>(h.detailVertCount));
  const unsigned char* detail_tris = p;
  p += a4(4u * static_cast<std::size_t>(h.detailTriCount));
  const auto* nodes = reinterpret_cast<const dtBVNode*>(p);

  if (!finite(verts, 3 * h.vertCount) || !finite(detail_verts, 3 * h.detailVertCount))
    return why = "a tile's vertices are out of range", false;
  // A walk leaves a tile only through an edge on the tile's border, into the tile beyond it: so
  // a tile's polygons lie within its bounds, and a walk never comes back the way it went.
  const float slack = 1e-3f + 1e-6f * std::max(std::fabs(h.bmax[0]) + std::fabs(h.bmax[2]), 1.0f);  // [Units: m] rounding
  for (int i = 0; i < h.vertCount; ++i) {
    const float* v = &verts[3 * i];
    if (!(v[0] >= h.bmin[0] - slack && v[0] <= h.bmax[0] + slack && v[2] >= h.bmin[2] - slack && v[2] <= h.bmax[2] + slack))
      return why = "a tile's vertex lies outside its bounds", false;
  }
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
      return why = "a polygon is malformed", false;
    for (int j = 0; j < poly.vertCount; ++j) {
      const unsigned short nei = poly.neis[j];
      if (poly.verts[j] >= h.vertCount || (!(nei & DT_EXT_LINK) && nei > h.polyCount))
        return why = "a polygon points outside its tile", false;
    }
    const dtPolyDetail& d = details[i];
    // Detour finds heights on the detail triangles and takes one of them whatever: never none.
    if (d.triCount == 0 || static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
        static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount)
      return why = "a detail mesh points outside its tile", false;
    bool outline = false;  // the nearest point off a polygon is looked for along these edges
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = &detail_tris[4 * (d.triBase + static_cast<unsigned>(t))];
      for (int k = 0; k < 3; ++k) {
        if (tri[k] >= poly.vertCount + d.vertCount) return why = "a detail triangle points outside its mesh", false;
        outline = outline || ((tri[3] >> (2 * k)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    if (!outline) return why = "a detail mesh has no edge on its polygon's outline", false;
  }
  // Walks over the mesh (a ray, a corridor's shortcut) step from polygon to neighbour until they
  // leave it; they end only on polygons that are convex, wound as Recast winds them, and that
  // meet each neighbour along an edge the neighbour also has.
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    const int n = poly.vertCount;
    double area = 0;
    for (int j = 0; j < n; ++j) {
      const float* a = &verts[3 * poly.verts[j]];
      const float* b = &verts[3 * poly.verts[(j + 1) % n]];
      const float* c = &verts[3 * poly.verts[(j + 2) % n]];
      const double turn = (static_cast<double>(b[0]) - a[0]) * (static_cast<double>(c[2]) - b[2]) -
                          (static_cast<double>(b[2]) - a[2]) * (static_cast<double>(c[0]) - b[0]);
      // Corners that look straight on the bake's grid may turn a hair either way in floats:
      // turn > 1e-4 |ab| |bc|, compared squared (every corner of every tile is checked at a load).
      const double abx = static_cast<double>(b[0]) - a[0], abz = static_cast<double>(b[2]) - a[2];
      const double bcx = static_cast<double>(c[0]) - b[0], bcz = static_cast<double>(c[2]) - b[2];
      if (turn > 0 && turn * turn > 1e-8 * (abx * abx + abz * abz) * (bcx * bcx + bcz * bcz))
        return why = "a polygon is not convex", false;
      area += static_cast<double>(a[0]) * b[2] - static_cast<double>(b[0]) * a[2];
    }
    if (!(area < 0)) return why = "a polygon is not convex", false;
    for (int j = 0; j < n; ++j) {
      const unsigned short nei = poly.neis[j];
      if (nei == 0) continue;
      if (nei & DT_EXT_LINK) {
        // Detour joins such an edge to the next tile's by one coordinate of its first corner, so
        // the whole edge must lie on the border it names (+x, +z, -x or -z).
        const int dir = nei & 0xff;
        const int axis = dir == 0 || dir == 4 ? 0 : 2;
        const float border = dir == 0 ? h.bmax[0] : dir == 2 ? h.bmax[2] : dir == 4 ? h.bmin[0] : h.bmin[2];
        const float* a = &verts[3 * poly.verts[j]];
        const float* b = &verts[3 * poly.verts[(j + 1) % n]];
        if ((dir != 0 && dir != 2 && dir != 4 && dir != 6) || !(std::fabs(a[axis] - border) <= slack) ||
            !(std::fabs(b[axis] - border) <= slack))
          return why = "a polygon's edge to the next tile is not on the tile's border", false;
        continue;
      }
      const dtPoly& other = polys[nei - 1];
      const unsigned short va = poly.verts[j], vb = poly.verts[(j + 1) % n];
      bool back = false;
      for (int m = 0; m < other.vertCount && !back; ++m)
        back = other.neis[m] == i + 1 && other.verts[m] == vb && other.verts[(m + 1) % other.vertCount] == va;
      if (!back) return why = "a polygon's neighbour does not share its edge", false;
    }
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const int n = nodes[i].i;
    if (n >= h.polyCount || (n < 0 && -static_cast<long long>(n) > h.bvNodeCount - i))
      return why = "a bounding-volume node points outside its tile", false;
  }
  return true;
}

bool write_file(const std::string& file, std::string_view bytes, std::string& why) {
  std::error_code ec;
  const std::filesystem::path path(file);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return why = "cannot create " + path.parent_path().string() + ": " + ec.message(), false;
  // Written beside it and renamed over it, so a reader finds the old file or the new one whole.
  // The process's own temporary: two runs keeping the same mesh at once do not share one.
  const std::string tmp = file + ".tmp-" + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return why = "cannot open " + tmp + " for writing", false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::filesystem::remove(tmp, ec);
    return why = "cannot write " + tmp + " (disk full?)", false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return why = "cannot replace " + file, false;
  }
  // A run killed while it wrote left its temporary behind; the mesh is whole now, so it goes.
  const std::string stale = path.filename().string() + ".tmp-";
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), ec))
    if (entry.path().filename().string().rfind(stale, 0) == 0) std::filesystem::remove(entry.path(), ec);
  return true;
}

}  // namespace

std::string NavMesh::to_bytes() const {
  const dtNavMesh& nav = *mesh_;
  Writer body;
  int tiles = 0;
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    body.put(static_cast<std::uint32_t>(tile->dataSize));
    body.put_bytes(tile->data, static_cast<std::size_t>(tile->dataSize));
    ++tiles;
  }
  const dtNavMeshParams& p = *nav.getParams();
  Writer head;
  head.put_bytes(kMagic, sizeof kMagic);
  head.put(kVersion);
  head.put(static_cast<std::uint32_t>(tiles));
  head.put(hash_);
  head.put(static_cast<std::uint64_t>(body.out.size()));
  head.put(nav_file_checksum(body.out));
  head.put_bytes(p.orig, sizeof p.orig);
  head.put(p.tileWidth);
  head.put(p.tileHeight);
  head.put(static_cast<std::int32_t>(p.maxTiles));
  head.put(static_cast<std::int32_t>(p.maxPolys));
  head.put(bounds_min_);
  head.put(bounds_max_);
  head.put(static_cast<std::int32_t>(polygon_count_));
  if (head.out.size() != nav_file::kHeaderSize) log::error("Navigation mesh: the file header is not the size it is read as");
  return head.out + body.out;
}

std::shared_ptr<NavMesh> NavMesh::from_bytes(std::string_view bytes, std::uint64_t expected_hash,
                                             const NavMeshBuildSettings& settings, std::string& why) {
  Reader in(bytes);
  char magic[sizeof kMagic];
  std::uint32_t version = 0, tiles = 0;
  std::uint64_t hash = 0, body_size = 0, sum = 0;
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  std::int32_t max_tiles = 0, max_polys = 0, polygons = 0;
  Vec3 bmin{0}, bmax{0};
  for (char& c : magic) in.get(c);
  if (!in.ok() || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return why = "it is not a navigation mesh file", nullptr;
  in.get(version);
  if (!in.ok() || version != kVersion) return why = "it is of another format version", nullptr;
  in.get(tiles);
  in.get(hash);
  in.get(body_size);
  in.get(sum);
  for (float& f : params.orig) in.get(f);
  in.get(params.tileWidth);
  in.get(params.tileHeight);
  in.get(max_tiles);
  in.get(max_polys);
  in.get(bmin);
  in.get(bmax);
  in.get(polygons);
  if (!in.ok()) return why = "its header is cut short", nullptr;
  if (hash != expected_hash) return why = "it was baked from other geometry or settings", nullptr;
  if (body_size != in.left()) return why = "it is cut short or has bytes past its end", nullptr;
  std::string_view body;
  in.take(in.left(), body);
  if (nav_file_checksum(body) != sum) return why = "its checksum does not match", nullptr;
  if (tiles == 0 || max_tiles <= 0 || max_tiles > kMaxTileCount || static_cast<int>(tiles) > max_tiles || max_polys <= 0 ||
      max_polys > kMaxCount || polygons <= 0 || !finite(params.orig, 3) || !(params.tileWidth > 0) ||
      !(params.tileWidth <= kMaxCoordinate) || !(params.tileHeight > 0) || !(params.tileHeight <= kMaxCoordinate) ||
      !finite(&bmin.x, 3) || !finite(&bmax.x, 3))
    return why = "its layout is out of range", nullptr;
  // Queries visit every tile a box covers: the tiles are as wide as a bake makes them, square,
  // and the mesh's bounds lie on the grid of its tiles.
  const float min_tile = settings.cell_size * 0.99f;
  const auto tiles_across = [&](int axis) {
    return std::ceil((static_cast<double>(bmax[axis]) - bmin[axis]) / params.tileWidth - 1e-3);
  };
  if (!(params.tileWidth >= min_tile) || params.tileHeight != params.tileWidth || !(bmin.x <= bmax.x) ||
      !(bmin.z <= bmax.z) || std::max(1.0, tiles_across(0)) * std::max(1.0, tiles_across(2)) > max_tiles)
    return why = "its tiles do not fit its bounds", nullptr;
  params.maxTiles = max_tiles;
  params.maxPolys = max_polys;

  std::shared_ptr<NavMesh> nm = allocate(settings, hash);
  if (!nm->mesh_ || dtStatusFailed(nm->mesh_->init(&params))) return why = "Detour refused its layout", nullptr;
  Reader tiles_in(body);
  for (std::uint32_t t = 0; t < tiles; ++t) {
    std::uint32_t size = 0;
    std::string_view data;
    if (!tiles_in.get(size) || !tiles_in.take(size, data)) return why = "a tile is cut short", nullptr;
    // Detour's own allocation, aligned for its structures; the mesh frees it once it holds it.
    auto* copy = static_cast<unsigned char*>(dtAlloc(std::max<std::size_t>(size, 1), DT_ALLOC_PERM));
    if (!copy) return why = "out of memory", nullptr;
    std::memcpy(copy, data.data(), size);
    if (!check_tile(copy, size, max_polys, why) ||
        dtStatusFailed(nm->mesh_->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      if (why.empty()) why = "Detour refused a tile";
      dtFree(copy);
      return nullptr;
    }
  }
  if (tiles_in.left() != 0) return why = "it has bytes past its last tile", nullptr;
  nm->tile_count_ = static_cast<int>(tiles);
  if (!nm->start_queries()) return why = "Detour could not set up its queries", nullptr;
  nm->bounds_min_ = bmin;
  nm->bounds_max_ = bmax;
  // The same clean-up as after a bake: the tiles are the bake's, so it drops the same polygons.
  if (!nm->finish() || nm->polygon_count_ != polygons) return why = "its polygons do not match what was baked", nullptr;
  return nm;
}

std::shared_ptr<NavMesh> NavMesh::load_or_bake(const std::string& file, const NavGeometry& geometry,
                                               const NavMeshBuildSettings& settings, NavMeshOrigin* origin) {
  const std::uint64_t hash = geometry.hash(settings);
  const FileRead read = read_regular_file(file, kMaxFileSize);
  if (read.text) {
    std::string why;
    if (auto mesh = from_bytes(*read.text, hash, settings, why)) {
      if (origin) *origin = NavMeshOrigin::loaded;
      return mesh;
    }
    log::warning("Navigation mesh: " + file + " is not usable (" + why + "); baking it again");
  } else if (read.missing) {
    log::info("Navigation mesh: none baked yet at " + file + "; baking it");
  } else {
    log::warning("Navigation mesh: cannot read " + file + " (" + read.error + "); baking it again");
  }
  if (origin) *origin = NavMeshOrigin::baked;
  std::shared_ptr<NavMesh> mesh = build(geometry, settings);
  if (!mesh) return nullptr;
  std::string why;
  if (!write_file(file, mesh->to_bytes(), why))
    log::warning("Navigation mesh: could not keep the bake (" + why + "); the next start bakes again");
  return mesh;
}

}  // namespace engine
