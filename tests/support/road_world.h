#pragma once
// The whole game in-process and headless, as the executable sets it up: the real scene table
// from the intro on, a throw-away data folder, a fixed seed, a fixed date and a fixed frame
// time. A road is played through the script player (taps on controls by name, touches on the
// screen, keys, waits) and, in the mission, through the hands (several fingers at once on the
// stick, the look field and the fire control).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace road {

class RoadWorld : public testing_support::HeadlessWorld {
 protected:
  static constexpr std::uint64_t kSeed = 20261223;

  explicit RoadWorld(std::uint64_t seed = kSeed) : HeadlessWorld(seed) {
    engine::log::set_console_level(engine::log::Level::error);
    // A fixed day, so the daily reward's test is the same on every run.
    engine_.set_clock(std::make_unique<engine::FixedClock>(engine::DateTime{2026, 12, 23, 11, 0, 0}));
    content::register_scenes(engine_.scene_table());
    // The same systems, in the same order, as the executable makes them.
    engine_.system<engine::Input>();
    engine_.system<engine::ui::UiSystem>();
    engine_.system<engine::AudioSystem>();
  }
  // Runs frames until `done` holds or `max_seconds` of game frames have passed; true if it held.
  bool run_until(const std::function<bool()>& done, double max_seconds) {
    for (double t = 0; t < max_seconds; t += kDt) {
      if (done()) return true;
      engine_.run_frame(kDt);
    }
    return done();
  }

  // Plays an input script to its end. A command that cannot finish fails the test with the
  // script's own error line.
  void play(const std::string& script, const std::string& source, double max_seconds = 120) {
    auto& player = engine_.system<engine::ScriptPlayer>();
    engine::log::Capture log;
    ASSERT_TRUE(player.load_text(script, source)) << source << ": the script does not read";
    run_until([&] { return player.finished(); }, max_seconds);
    std::string errors;
    for (const auto& line : log.lines())
      if (line.level == engine::log::Level::error) errors += line.text + "\n";
    ASSERT_FALSE(player.failed()) << errors;
    ASSERT_TRUE(player.finished()) << source << ": still at line " << player.current_line() << " after " << max_seconds << " s";
  }

  // "touch X Y": a finger on the screen where the main camera shows `world`, as a player touches
  // what they see.
  std::string touch_line(engine::Vec3 world) {
    const engine::Camera* cam = engine::Camera::main(engine_);
    if (!cam) return "log no camera\n";
    const engine::Vec3 s = cam->world_to_screen_point(world);
    std::ostringstream line;
    line << "touch " << s.x << ' ' << s.y << '\n';
    return line.str();
  }

  int scene_index() const { return engine_.current_scene() ? engine_.current_scene()->build_index() : -1; }
  engine::Prefs& prefs() { return engine_.prefs(); }

  // A save file, parsed; null when it is missing or does not parse.
  nlohmann::json save_file(std::string_view name) const {
    std::ifstream in(data_dir_ + std::string(name));
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
  }
};

}  // namespace road
