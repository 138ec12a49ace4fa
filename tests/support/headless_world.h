#pragma once
// A headless engine on a throw-away data folder with a fixed seed, run at a fixed frame time:
// what every test fixture that plays frames starts from. The scene fixtures of the layers
// (mission_world.h, hub_fixture.h, road_world.h, ...) build on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/engine.h"
#include "support/scratch.h"

namespace testing_support {

class HeadlessWorld : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 30.0;
  static constexpr std::uint64_t kSeed = 1234;

  explicit HeadlessWorld(std::uint64_t seed = kSeed, double load_seconds = 0.5)
      : data_dir_(fresh_data_dir()), engine_(make_config(data_dir_, seed, load_seconds)) {}
  ~HeadlessWorld() override {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }

  static engine::EngineConfig make_config(const std::string& dir, std::uint64_t seed = kSeed,
                                          double load_seconds = 0.5) {
    engine::EngineConfig c;
    c.data_dir = dir;
    c.seed = seed;
    c.load_seconds = load_seconds;
    return c;
  }

  void frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) engine_.run_frame(dt);
  }

  // A file of the data folder; save file names begin with "/" and are appended as they are.
  std::string file_path(std::string_view name) const { return data_dir_ + std::string(name); }
  std::string file(std::string_view name) const { return slurp(file_path(name)); }
  void put_file(std::string_view name, std::string_view text) const { put(file_path(name), text); }

  std::string data_dir_;
  engine::Engine engine_;
};

// The engine alone, with two empty scenes (0 "Test", running, and 1 "Other").
class EngineTest : public HeadlessWorld {
 protected:
  EngineTest() {
    engine_.scene_table().add(0, "Test", [](engine::Scene&) {});
    engine_.scene_table().add(1, "Other", [](engine::Scene&) {});
    engine_.open_scene(0);
  }
  engine::Scene& scene() { return *engine_.current_scene(); }
};

}  // namespace testing_support
