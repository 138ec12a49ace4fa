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
#include "engine/input/script_player.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace testing_support {

class SceneWorld : public HeadlessWorld {
 protected:
  // A build index of no real scene, for probes a test builds itself.
  static constexpr int kProbe = 90;

  explicit SceneWorld(double load_seconds = 0.5) : HeadlessWorld(kSeed, load_seconds) {
    engine::log::set_console_level(engine::log::Level::error);
    content::register_scenes(engine_.scene_table());
  }
  // Opens a scene built by `build` (at the probe index) and runs its first frame.
  void open_probe(std::function<void(engine::Scene&)> build) {
    engine_.scene_table().add(kProbe, "Probe", std::move(build));
    engine_.open_scene(kProbe);
    frames(1);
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
  // Plays `tap NAME` through the script player: waits (up to 3 s) until the control can take a
  // tap, then touches its middle and lets go in the next frame.
  void tap(std::string_view name) {
    auto& player = engine_.system<engine::ScriptPlayer>();
    ASSERT_TRUE(player.load_text("tap " + std::string(name) + " 3\n", "test"));
    for (int i = 0; i < 200 && player.playing(); ++i) frames(1);
    ASSERT_FALSE(player.failed()) << "could not tap " << name;
    frames(1);  // the finger lifts; the click lands
  }

  int scene_index() const { return engine_.current_scene() ? engine_.current_scene()->build_index() : -1; }
};

}  // namespace testing_support
