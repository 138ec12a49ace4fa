/*
 * Gives each test its own engine with two empty scenes, the first of them open, which the test
 * fills through scene() and moves forward through frames().
 */
#pragma once
// A small engine for tests: a throw-away data folder, a fixed seed and a fixed frame time.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/engine.h"

namespace testing_support {

inline std::string fresh_data_dir() {
  // Seeded once per process; later calls draw the next number, so tests in one run get different
  // folders.
  static std::mt19937_64 names{std::random_device{}()};
  auto dir = std::filesystem::temp_directory_path() / ("revenant-test-" + std::to_string(names()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 30.0;

  EngineTest() : data_dir_(fresh_data_dir()), engine_(make_config(data_dir_)) {
    engine_.scene_table().add(0, "Test", [](engine::Scene&) {});
    engine_.scene_table().add(1, "Other", [](engine::Scene&) {});
    engine_.open_scene(0);
  }
  ~EngineTest() override {
    std::error_code ec;
    // With ec, a failed removal is not thrown out of the destructor, which would end the whole
    // run.
    std::filesystem::remove_all(data_dir_, ec);
  }

  static engine::EngineConfig make_config(const std::string& dir) {
    engine::EngineConfig c;
    c.data_dir = dir;
    c.seed = 1234;
    return c;
  }

  engine::Scene& scene() { return *engine_.current_scene(); }
  void frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) engine_.run_frame(dt);
  }

  // Must stay declared before engine_: members are built in this order, and the engine's config
  // reads it.
  std::string data_dir_;
  engine::Engine engine_;
};

}  // namespace testing_support
