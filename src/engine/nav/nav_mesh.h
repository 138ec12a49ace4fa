#pragma once
// A navigation mesh: the walkable surface of a level, baked with Recast from triangles, tile by
// tile, and queried through Detour, to which the tiles are one mesh. Built once, then read only;
// one mesh can serve several scenes that share their geometry.
//
// Every polygon carries an area id (0..15, 0 walkable by default); queries take a mask of the
// areas they may use, bit i standing for area i.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/layers.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

using AreaMask = std::uint32_t;

namespace nav_areas {
inline constexpr int kCount = 16;
inline constexpr int kWalkable = 0;
inline constexpr int kNotWalkable = 1;  // triangles of this area are obstacles, never floor
inline constexpr int kJump = 2;
constexpr AreaMask mask_of(int area) { return area >= 0 && area < kCount ? AreaMask{1} << area : 0; }
inline constexpr AreaMask kAll = 0xFFFFu;
}  // namespace nav_areas

enum class NavPartition { watershed, monotone, layers };

// Recast's parameters, in world units unless a field says otherwise.
struct NavMeshBuildSettings {
  float cell_size = 0.3f;                 // [Units: m] [Limit: > 0] horizontal voxel size
  float cell_height = 0.2f;               // [Units: m] [Limit: > 0] vertical voxel size
  float agent_radius = 0.5f;              // [Units: m] [Limit: >= 0] walls are kept this far
  float agent_height = 1.8f;              // [Units: m] [Limit: > 0] lower ceilings block
  float agent_max_climb = 0.4f;           // [Units: m] [Limit: >= 0] step height
  float agent_max_slope = 45.0f;          // [Units: degrees] [Limit: 0..90]
  int region_min_size = 8;                // [Units: cells, per side] smaller islands are dropped
  int region_merge_size = 20;             // [Units: cells, per side] smaller regions are merged
  float edge_max_length = 12.0f;          // [Units: m] [Limit: >= 0] 0: unlimited
  float edge_max_error = 1.3f;            // [Units: cells] [Limit: >= 0] contour simplification
  int verts_per_poly = 6;                 // [Limit: 3..6]
  float detail_sample_distance = 6.0f;    // [Units: cells] [Limit: 0 or >= 0.9] 0: no detail
  float detail_sample_max_error = 1.0f;   // [Units: cell heights]
  NavPartition partition = NavPartition::watershed;
  // The level is baked in square tiles of this many cells a side, one at a time, so that the
  // bake's working memory stays that of one tile whatever the level's size. 0: one tile.
  int tile_size = 64;                     // [Units: cells] [Limit: 0 or >= 16]
  // Drop every part of the mesh that cannot be walked to from this point.
  std::optional<Vec3> keep_connected_to;
  // Layers whose static colliders are baked (see Navigation::collect_geometry).
  LayerMask layer_mask = layers::kAll;
};

// Triangles to bake. Walkable floor faces up: cross(b - a, c - a) points up for its triangles.
struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;     // three per triangle
  std::vector<std::uint8_t> areas;  // one per triangle; missing entries are walkable (0)

  void add_triangle(Vec3 a, Vec3 b, Vec3 c, int area = nav_areas::kWalkable);
  // A box given by its local-to-world matrix, as the unit cube [-0.5, 0.5]^3 maps through it.
  void add_box(const Mat4& unit_cube_to_world, int area = nav_areas::kWalkable);
  // Triangles through a local-to-world matrix (a mirroring matrix keeps the faces outward).
  void add_mesh(const std::vector<Vec3>& verts, const std::vector<std::uint32_t>& tris, const Mat4& to_world,
                int area = nav_areas::kWalkable);
  std::size_t triangle_count() const { return indices.size() / 3; }
  // Of the triangles and of the settings that shape the mesh: equal hashes, equal meshes.
  std::uint64_t hash(const NavMeshBuildSettings& s) const;
};

// A kept mesh's header: its size, and where the geometry hash and the checksum of what follows
// it lie (for tools that probe or mend a file).
namespace nav_file {
inline constexpr std::size_t kHeaderSize = 96;
inline constexpr std::size_t kHashAt = 16;
inline constexpr std::size_t kChecksumAt = 32;
}  // namespace nav_file
// The checksum a mesh file keeps of what follows its header.
std::uint64_t nav_file_checksum(std::string_view bytes);

enum class NavPathStatus {
  complete,  // reaches the destination
  partial,   // ends at the reachable point nearest to it
  invalid,   // no path: an end is off the mesh
};

// Where load_or_bake found its mesh.
enum class NavMeshOrigin { loaded, baked };

class NavMesh {
 public:
  // Bakes the geometry; null when nothing walkable came out or the input was bad (logged).
  static std::shared_ptr<NavMesh> build(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
  // The mesh kept in `file` when that file holds this geometry's mesh; otherwise (missing, of
  // other geometry or settings, damaged, of another version) the geometry is baked, written to
  // `file` for the next start, and the reason logged. A file that cannot be written is logged;
  // the baked mesh is still returned.
  static std::shared_ptr<NavMesh> load_or_bake(const std::string& file, const NavGeometry& geometry,
                                               const NavMeshBuildSettings& settings, NavMeshOrigin* origin = nullptr);
  // The mesh as bytes for from_bytes: a header (magic, version, geometry hash, sizes, checksum)
  // and then Detour's tiles as baked.
  std::string to_bytes() const;
  // A mesh from to_bytes's bytes, when they are whole, of this version and of the geometry and
  // settings whose hash is `expected_hash`; otherwise null, and `why` says what is wrong. Every
  // count in the bytes is checked against their size before it is followed.
  static std::shared_ptr<NavMesh> from_bytes(std::string_view bytes, std::uint64_t expected_hash,
                                             const NavMeshBuildSettings& settings, std::string& why);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The nearest point of the mesh within max_distance of `point`, on the given areas; nothing
  // when there is none.
  std::optional<Vec3> sample_position(Vec3 point, float max_distance, AreaMask areas = nav_areas::kAll) const;
  // The corners of the shortest path from `from` to `to` (both ends included) into `corners`
  // (cleared first; keep the vector to reuse its storage).
  NavPathStatus find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, AreaMask areas = nav_areas::kAll) const;
  // Walks straight from `from` toward `to` over the mesh: the point where a wall stops it, or
  // nothing when the way is clear.
  std::optional<Vec3> raycast(Vec3 from, Vec3 to, AreaMask areas = nav_areas::kAll) const;

  const NavMeshBuildSettings& settings() const { return settings_; }
  int polygon_count() const { return polygon_count_; }  // usable polygons
  int tile_count() const { return tile_count_; }        // tiles holding polygons
  Vec3 bounds_min() const { return bounds_min_; }
  Vec3 bounds_max() const { return bounds_max_; }
  std::uint64_t geometry_hash() const { return hash_; }

  // For the navigation system's agents.
  dtNavMesh& detour() const { return *mesh_; }
  dtNavMeshQuery& query() const { return *query_; }
  // A filter passing the areas of the mask (the returned filter is reused by the next call).
  const dtQueryFilter& filter(AreaMask areas) const;
  // How far ends are looked for round a point.
  Vec3 search_extents() const;

 private:
  NavMesh() = default;
  struct Detail;
  // An empty mesh for these settings and hash, its Detour mesh allocated but not set up.
  static std::shared_ptr<NavMesh> allocate(const NavMeshBuildSettings& settings, std::uint64_t hash);
  bool start_queries();
  bool finish();

  NavMeshBuildSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<Detail> detail_;
  int polygon_count_ = 0;
  int tile_count_ = 0;
  Vec3 bounds_min_{0}, bounds_max_{0};
  std::uint64_t hash_ = 0;
};

}  // namespace engine
