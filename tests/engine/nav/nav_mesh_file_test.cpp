// A baked mesh kept as a file: read back it answers as the bake did; a file that is damaged, cut
// short, of other geometry or not a mesh at all is baked again, with a log line, never trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "engine/nav/nav_mesh.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::NavGeometry;
using engine::NavMesh;
using engine::NavMeshBuildSettings;
using engine::NavMeshOrigin;
using engine::Vec3;

// A 30 x 30 floor with a wall and a few blocks, in 16-cell tiles (4.8 m), so paths cross tiles.
NavGeometry level(float wall_x = 0) {
  NavGeometry g;
  const auto box = [&](Vec3 centre, Vec3 size) {
    g.add_box(glm::translate(engine::Mat4(1), centre) * glm::scale(engine::Mat4(1), size));
  };
  box({0, -0.5f, 0}, {30, 1, 30});
  box({wall_x, 1, 0}, {16, 2, 1});
  box({-8, 1, 8}, {3, 2, 3});
  box({7, 1, -9}, {2, 2, 5});
  return g;
}

NavMeshBuildSettings settings() {
  NavMeshBuildSettings s;
  s.tile_size = 16;
  s.keep_connected_to = Vec3{0, 0, -5};
  return s;
}

// Paths across the level, corner by corner, and nearest points: what agents and zombies ask.
std::vector<std::vector<Vec3>> answers(const NavMesh& mesh) {
  const Vec3 ends[][2] = {{{0, 0, -5}, {0, 0, 5}},   {{-12, 0, -12}, {12, 0, 12}}, {{-8, 0, 12}, {10, 0, -12}},
                          {{5, 0, 5}, {-5, 0, -5}},   {{0, 0, -13}, {-13, 0, 10}}};
  std::vector<std::vector<Vec3>> out;
  for (const auto& e : ends) {
    std::vector<Vec3> corners;
    mesh.find_path(e[0], e[1], corners);
    out.push_back(corners);
    out.push_back({mesh.sample_position(e[1] + Vec3{0.3f, 1, -0.7f}, 5).value_or(Vec3{-999})});
  }
  return out;
}

std::string read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class NavMeshFileTest : public ::testing::Test {
 protected:
  NavMeshFileTest() : dir_(testing_support::fresh_data_dir()), file_(dir_ + "/navmesh/level.navmesh") {
    engine::log::set_console_level(engine::log::Level::error);
    fresh_ = NavMesh::build(level(), settings());
  }
  ~NavMeshFileTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::shared_ptr<NavMesh> load_or_bake(NavMeshOrigin& origin) {
    return NavMesh::load_or_bake(file_, level(), settings(), &origin);
  }

  // Where the first tile's parts begin in a kept file (its size follows the file's header), and
  // the tile's own header.
  struct FirstTile {
    std::size_t at = 0, verts = 0, polys = 0, details = 0;
    dtMeshHeader header{};
  };
  static FirstTile first_tile(const std::string& bytes) {
    const auto a4 = [](std::size_t x) { return (x + 3) & ~std::size_t{3}; };
    FirstTile t;
    t.at = engine::nav_file::kHeaderSize + 4;
    std::memcpy(&t.header, bytes.data() + t.at, sizeof t.header);
    t.verts = t.at + a4(sizeof(dtMeshHeader));
    t.polys = t.verts + a4(12u * static_cast<std::size_t>(t.header.vertCount));
    t.details = t.polys + a4(sizeof(dtPoly) * static_cast<std::size_t>(t.header.polyCount)) +
                a4(sizeof(dtLink) * static_cast<std::size_t>(t.header.maxLinkCount));
    return t;
  }
  // Loads the bytes with their checksum set to match, as a crafted file would have it: whether
  // they were taken, and why not.
  bool loads_with_matching_checksum(std::string bytes, std::string& why) const {
    const std::uint64_t sum = engine::nav_file_checksum(std::string_view(bytes).substr(engine::nav_file::kHeaderSize));
    std::memcpy(bytes.data() + engine::nav_file::kChecksumAt, &sum, sizeof sum);
    return NavMesh::from_bytes(bytes, fresh_->geometry_hash(), settings(), why) != nullptr;
  }

  std::string dir_, file_;
  std::shared_ptr<NavMesh> fresh_;
};

TEST_F(NavMeshFileTest, FirstStartBakesAndKeepsTheMeshLaterStartsLoadItAndAnswerAlike) {
  ASSERT_TRUE(fresh_);
  ASSERT_GT(fresh_->tile_count(), 1);
  engine::log::Capture logs;
  std::filesystem::create_directories(dir_ + "/navmesh");
  write(file_ + ".tmp-99999", "left by a run killed while it wrote");
  NavMeshOrigin origin = NavMeshOrigin::loaded;
  auto first = load_or_bake(origin);
  ASSERT_TRUE(first);
  EXPECT_EQ(origin, NavMeshOrigin::baked);
  EXPECT_EQ(logs.count(engine::log::Level::info, "none baked yet"), 1u);
  ASSERT_TRUE(std::filesystem::exists(file_));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ + "/navmesh"), {}), 1) << "no temporary left, ours or another's";

  logs.clear();
  auto second = load_or_bake(origin);
  ASSERT_TRUE(second);
  EXPECT_EQ(origin, NavMeshOrigin::loaded);
  EXPECT_TRUE(logs.lines().empty()) << logs.lines().front().text;
  EXPECT_EQ(second->polygon_count(), fresh_->polygon_count());
  EXPECT_EQ(second->tile_count(), fresh_->tile_count());
  EXPECT_EQ(second->geometry_hash(), fresh_->geometry_hash());
  EXPECT_EQ(second->bounds_min(), fresh_->bounds_min());
  EXPECT_EQ(second->bounds_max(), fresh_->bounds_max());
  EXPECT_EQ(answers(*second), answers(*fresh_));
  EXPECT_EQ(second->to_bytes(), fresh_->to_bytes()) << "a loaded mesh writes back the file it came from";
}

TEST_F(NavMeshFileTest, UnusableFileIsBakedAgainWithALogLineAndTheSamePaths) {
  const std::string good = fresh_->to_bytes();
  std::string flipped = good;
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x5A);
  std::string header_flipped = good;
  header_flipped[8] = static_cast<char>(header_flipped[8] + 1);  // the format version
  const std::string stale = NavMesh::build(level(2.0f), settings())->to_bytes();
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"damaged", flipped, "checksum"},
      {"truncated", good.substr(0, good.size() - 100), "cut short"},
      {"truncated in its header", good.substr(0, 20), "header is cut short"},
      {"grown", good + "xx", "bytes past its end"},
      {"stale", stale, "other geometry"},
      {"of another version", header_flipped, "another format version"},
      {"not a mesh", "{\"money\": 5}", "not a navigation mesh"},
      {"empty", "", "not a navigation mesh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(dir_ + "/navmesh");
    write(file_, c.bytes);
    engine::log::Capture logs;
    NavMeshOrigin origin = NavMeshOrigin::loaded;
    auto mesh = load_or_bake(origin);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(origin, NavMeshOrigin::baked);
    EXPECT_EQ(logs.count(engine::log::Level::warning, "baking it again"), 1u);
    EXPECT_EQ(logs.count(engine::log::Level::warning, c.reason), 1u);
    EXPECT_EQ(answers(*mesh), answers(*fresh_));
    EXPECT_EQ(read(file_), good) << "the bake replaced the file";
    load_or_bake(origin);
    EXPECT_EQ(origin, NavMeshOrigin::loaded);
  }
}

TEST_F(NavMeshFileTest, AMeshThatCannotBeKeptIsStillUsedAndSaysSo) {
  write(dir_ + "/navmesh", "a file where the folder should be");
  engine::log::Capture logs;
  NavMeshOrigin origin = NavMeshOrigin::loaded;
  auto mesh = load_or_bake(origin);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(origin, NavMeshOrigin::baked);
  EXPECT_EQ(logs.count(engine::log::Level::warning, "could not keep the bake"), 1u);
  EXPECT_EQ(answers(*mesh), answers(*fresh_));
  EXPECT_EQ(read(dir_ + "/navmesh"), "a file where the folder should be") << "what stood there is untouched";
}

// Bytes that pass the checksum but lie inside a tile are refused by the tile checks, not followed.
TEST_F(NavMeshFileTest, TileThatLiesInsideIsRefusedEvenWithAMatchingChecksum) {
  const std::string good = fresh_->to_bytes();
  const FirstTile tile = first_tile(good);
  const dtMeshHeader& h = tile.header;
  const std::size_t kTile = tile.at, polys = tile.polys, details = tile.details;
  const auto poke = [](std::string& bytes, std::size_t at, auto value) { std::memcpy(bytes.data() + at, &value, sizeof value); };
  const struct {
    const char* what;
    std::size_t at;
    std::int32_t value;
    const char* reason;
  } cases[] = {
      {"more polygons than the tile holds", kTile + offsetof(dtMeshHeader, polyCount), h.polyCount + 1000, "counts"},
      {"more vertices than the tile holds", kTile + offsetof(dtMeshHeader, vertCount), h.vertCount + 1, "counts"},
      {"a negative count", kTile + offsetof(dtMeshHeader, detailTriCount), -4, "counts"},
      {"no links", kTile + offsetof(dtMeshHeader, maxLinkCount), 0, "counts"},
      {"a polygon corner past the vertices", polys + offsetof(dtPoly, verts), h.vertCount + 3, "points outside"},
      {"a detail mesh past the detail triangles", details + offsetof(dtPolyDetail, triBase), h.detailTriCount, "detail mesh"},
      {"a detail mesh without triangles", details + offsetof(dtPolyDetail, triCount), 0, "detail mesh"},
      {"a vertex far past any level", polys - 12u * static_cast<std::size_t>(h.vertCount), 0x7f000000, "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    const std::string what = c.what;
    if (what.find("corner") != std::string::npos)
      poke(bad, c.at, static_cast<unsigned short>(c.value));
    else if (what.find("without triangles") != std::string::npos)
      poke(bad, c.at, static_cast<unsigned char>(c.value));
    else
      poke(bad, c.at, c.value);
    std::string why;
    EXPECT_FALSE(loads_with_matching_checksum(bad, why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  std::string why;
  EXPECT_TRUE(NavMesh::from_bytes(good, fresh_->geometry_hash(), settings(), why)) << why;
}

// A corner pulled in past its polygon's middle makes the polygon concave: walks across the mesh
// would leave it where they should not, so the load refuses it, checksum or not.
TEST_F(NavMeshFileTest, AConcavePolygonIsRefused) {
  const std::string good = fresh_->to_bytes();
  const FirstTile tile = first_tile(good);
  const dtMeshHeader& h = tile.header;
  const std::size_t verts = tile.verts, polys = tile.polys;
  // The tile's first polygon of four corners or more.
  dtPoly poly{};
  int found = -1;
  for (int i = 0; i < h.polyCount && found < 0; ++i) {
    std::memcpy(&poly, good.data() + polys + sizeof(dtPoly) * static_cast<std::size_t>(i), sizeof poly);
    if (poly.vertCount >= 4) found = i;
  }
  ASSERT_GE(found, 0);
  const auto vertex_at = [&](int corner) { return verts + 12u * poly.verts[corner]; };
  const auto corner = [&](int j) {
    std::array<float, 3> v{};
    std::memcpy(v.data(), good.data() + vertex_at(j), sizeof(float) * 3);
    return v;
  };
  // From the middle on a quarter of the way on toward the corner across: inside the polygon, on
  // the far side of the line between the moved corner's neighbours.
  float middle[3] = {0, 0, 0};
  for (int j = 0; j < poly.vertCount; ++j)
    for (std::size_t k = 0; k < 3; ++k) middle[k] += corner(j)[k] / static_cast<float>(poly.vertCount);
  for (std::size_t k = 0; k < 3; ++k) middle[k] += 0.25f * (corner(2)[k] - corner(0)[k]);
  std::string bad = good;
  std::memcpy(bad.data() + vertex_at(0), middle, sizeof middle);
  std::string why;
  EXPECT_FALSE(loads_with_matching_checksum(bad, why));
  EXPECT_NE(why.find("not convex"), std::string::npos) << why;
}

// Detour joins an edge marked as leading to the next tile by one corner's coordinate alone, so an
// edge that only says so, or a corner out past its tile, once sent a ray walking back and forth
// between two tiles for ever. Both are refused at the load.
TEST_F(NavMeshFileTest, AWalkThatCouldComeBackTheWayItWentIsRefused) {
  const std::string good = fresh_->to_bytes();
  const FirstTile tile = first_tile(good);
  const dtMeshHeader& h = tile.header;
  const std::size_t verts = tile.verts, polys = tile.polys;
  const auto vertex = [&](int i) {
    std::array<float, 3> v{};
    std::memcpy(v.data(), good.data() + verts + 12u * static_cast<std::size_t>(i), sizeof(float) * 3);
    return v;
  };
  // A wall edge of the first tile that is not on its +x border.
  std::size_t wall_at = 0;
  for (int i = 0; i < h.polyCount && !wall_at; ++i) {
    dtPoly poly;
    std::memcpy(&poly, good.data() + polys + sizeof(dtPoly) * static_cast<std::size_t>(i), sizeof poly);
    for (int j = 0; j < poly.vertCount && !wall_at; ++j)
      if (poly.neis[j] == 0 && (vertex(poly.verts[j])[0] < h.bmax[0] - 0.1f || vertex(poly.verts[(j + 1) % poly.vertCount])[0] < h.bmax[0] - 0.1f))
        wall_at = polys + sizeof(dtPoly) * static_cast<std::size_t>(i) + offsetof(dtPoly, neis) + sizeof(unsigned short) * static_cast<std::size_t>(j);
  }
  ASSERT_NE(wall_at, 0u);

  const auto bytes = [](const auto& v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); };
  const unsigned short to_plus_x = DT_EXT_LINK | 0;
  std::array<float, 3> past = vertex(0);
  past[0] = h.bmax[0] + 0.01f;
  const struct {
    const char* what;
    std::size_t at;
    std::string value;
    const char* reason;
  } cases[] = {
      {"a wall edge marked as leading to the tile on +x", wall_at, bytes(to_plus_x), "not on the tile's border"},
      {"a corner a centimetre past the tile's +x bound", verts, bytes(past), "outside its bounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    bad.replace(c.at, c.value.size(), c.value);
    std::string why;
    EXPECT_FALSE(loads_with_matching_checksum(bad, why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

}  // namespace
