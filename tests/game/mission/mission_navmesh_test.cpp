// The mission level's navigation mesh is baked on the first visit and kept in the data folder;
// later starts of the game load it, and a damaged file is baked again, with the same paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "content/mission/mission_level.h"
#include "content/mission/mission_scene.h"
#include "engine/core/engine.h"
#include "engine/nav/navigation.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace {

using engine::Vec3;

class MissionNavMesh : public ::testing::Test {
 protected:
  MissionNavMesh() : dir_(testing_support::fresh_data_dir()) { engine::log::set_console_level(engine::log::Level::error); }
  ~MissionNavMesh() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // One start of the game that opens the mission and plays its first frame.
  struct Run {
    std::unique_ptr<engine::Engine> engine;
    engine::Navigation* nav = nullptr;
  };
  Run start() {
    engine::EngineConfig c;
    c.data_dir = dir_;
    c.seed = 1234;
    Run r{std::make_unique<engine::Engine>(c)};
    r.engine->scene_table().add(2, "Mission", content::build_mission);
    r.engine->open_scene(2);
    r.engine->run_frame(1.0 / 30.0);
    r.nav = &r.engine->system<engine::Navigation>();
    return r;
  }

  // Every mission point to every other: the ways zombies and agents are sent across the level.
  static std::vector<std::vector<Vec3>> paths(const engine::Navigation& nav) {
    std::vector<std::vector<Vec3>> out;
    const auto points = content::mission_level::mission_points();
    for (Vec3 a : points)
      for (Vec3 b : points) {
        std::vector<Vec3> corners;
        nav.find_path(a, b, corners);
        out.push_back(corners);
      }
    return out;
  }

  std::string dir_;
};

TEST_F(MissionNavMesh, BakedOnTheFirstVisitLoadedAfterAndBakedAgainWhenDamaged) {
  engine::log::Capture logs;
  Run first = start();
  ASSERT_NE(first.nav->mesh(), nullptr);
  EXPECT_EQ(first.nav->bakes_done(), 1u);
  EXPECT_EQ(first.nav->loads_done(), 0u);
  const std::string file = first.nav->stored_path(content::mission_level::kNavMeshName);
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto baked = paths(*first.nav);
  ASSERT_GT(baked[1].size(), 1u);

  Run second = start();
  EXPECT_EQ(second.nav->bakes_done(), 0u);
  EXPECT_EQ(second.nav->loads_done(), 1u);
  EXPECT_EQ(paths(*second.nav), baked);

  // A few bytes gone from the end, as after a write cut short by a full disk.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 7);
  logs.clear();
  Run third = start();
  EXPECT_EQ(third.nav->bakes_done(), 1u);
  EXPECT_EQ(logs.count(engine::log::Level::warning, "baking it again"), 1u);
  EXPECT_EQ(paths(*third.nav), baked);
  EXPECT_EQ(start().nav->loads_done(), 1u) << "the bake was kept again";
}

}  // namespace
