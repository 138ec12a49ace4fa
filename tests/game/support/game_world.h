#pragma once
// An engine with the game's real scene table, a throw-away data folder, a fixed seed and a
// fixed frame time, for driving whole scenes headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/test_world.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/util/log.h"

namespace testing_support {

class GameWorld : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 30.0;
  // A build index of no real scene, for probes a test builds itself.
  static constexpr int kProbe = 90;

  explicit GameWorld(double load_seconds = 0.5) : data_dir_(fresh_data_dir()), engine_(config(data_dir_, load_seconds)) {
    engine::log::set_console_level(engine::log::Level::error);
    content::register_scenes(engine_.scene_table());
  }
  ~GameWorld() override {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }

  static engine::EngineConfig config(const std::string& dir, double load_seconds) {
    engine::EngineConfig c;
    c.data_dir = dir;
    c.seed = 1234;
    c.load_seconds = load_seconds;
    return c;
  }

  // Opens a scene built by `build` (at the probe index) and runs its first frame.
  void open_probe(std::function<void(engine::Scene&)> build) {
    engine_.scene_table().add(kProbe, "Probe", std::move(build));
    engine_.open_scene(kProbe);
    frames(1);
  }

  void frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) engine_.run_frame(dt);
  }
  // Runs frames until `done` holds or `max_seconds` of frames have passed; the seconds it took.
  double run_until(const std::function<bool()>& done, double max_seconds, double dt = kDt) {
    double t = 0;
    while (!done() && t < max_seconds) {
      engine_.run_frame(dt);
      t += dt;
    }
    return t;
  }
  // Taps the middle of the interface element named `name` with the mouse, over two frames.
  void tap(std::string_view name) {
    engine::GameObject* obj = engine_.find(name);
    ASSERT_NE(obj, nullptr) << "no active object named " << name;
    auto* rt = obj->get_component<engine::ui::RectTransform>();
    ASSERT_NE(rt, nullptr) << name << " is no interface element";
    engine::Input& in = engine_.system<engine::Input>();
    in.feed_pointer_move(rt->screen_center());
    in.feed_pointer_button(0, true);
    frames(1);
    in.feed_pointer_button(0, false);
    frames(1);
  }

  int scene_index() const { return engine_.current_scene() ? engine_.current_scene()->build_index() : -1; }

  std::string data_dir_;
  engine::Engine engine_;
};

}  // namespace testing_support
