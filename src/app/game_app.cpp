#include "app/game_app.h"

#include "app/aim_assist.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/mixer_audio_backend.h"
#include "engine/platform/window.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"
#include "game/settings/settings.h"

namespace app {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A long stall (a breakpoint, a dragged window) must not become one huge step of the game.
constexpr double kMaxRealDelta = 0.1;  // [Units: s]

std::uint64_t seed_for(const Options& o) {
  return o.seed_given ? o.seed : static_cast<std::uint64_t>(SteadyClock::now().time_since_epoch().count());
}

bool write_frame(engine::platform::Window& window, const std::string& path) {
  const engine::Image shot = window.renderer().read_pixels();
  std::string error;
  if (!engine::write_png(path, shot, error)) {
    std::fprintf(stderr, "revenant: cannot write the screenshot %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  engine::log::info("Wrote " + path + " (" + std::to_string(shot.width) + " x " + std::to_string(shot.height) + ")");
  return true;
}

}  // namespace

std::vector<std::string> ShotMarks::take() {
  std::vector<std::string> names;
  for (const engine::log::Line& line : capture_.lines()) {
    const std::string_view text = line.text;
    if (line.level != engine::log::Level::info || !text.starts_with(kMarker)) continue;
    std::string name = shot_file_name(text.substr(kMarker.size()));
    if (!name.empty()) names.push_back(std::move(name));
  }
  capture_.clear();
  return names;
}

std::string shot_file_name(std::string_view mark) {
  while (!mark.empty() && mark.front() == ' ') mark.remove_prefix(1);
  while (!mark.empty() && mark.back() == ' ') mark.remove_suffix(1);
  std::string name;
  for (const char c : mark) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    // Nothing in a mark may lead out of the folder or make a hidden file.
    name += plain && !(c == '.' && name.empty()) ? c : '_';
  }
  return name.empty() ? name : name + ".png";
}

std::string no_display_message(const std::string& detail) {
  return "revenant: no display to open a window on (" + detail +
         "); run with --headless to play without a window, or under a virtual display: "
         "xvfb-run -a ./build/revenant --windowed";
}

int run(const Options& opt) {
  if ((!opt.screenshot.empty() || !opt.shots_dir.empty()) && opt.headless) {
    std::fprintf(stderr, "revenant: %s needs a window; drop --headless and run under xvfb-run -a if there is no display\n",
                 opt.screenshot.empty() ? "--shots" : "--screenshot");
    return kExitUsage;
  }
  if (!opt.shots_dir.empty() && opt.script.empty()) {
    std::fprintf(stderr, "revenant: --shots takes its pictures where a --script logs \"shot NAME\"; give it a script\n");
    return kExitUsage;
  }

  engine::EngineConfig config;
  config.data_dir = opt.data_dir;
  config.seed = seed_for(opt);
  engine::Engine eng(config);
  content::register_scenes(eng.scene_table());
  // Input samples first in every frame and the interface reads it next.
  eng.system<engine::Input>();
  eng.system<engine::ui::UiSystem>();
  eng.system<engine::AudioSystem>();
  // The player's settings hold from the first frame: the volumes, the screen's safe area.
  eng.system<game::Settings>();

  // A script that cannot be read, or holds nothing to play, stops the run before any window
  // opens: an unattended run would otherwise go on forever with nothing to do.
  if (!opt.script.empty()) {
    auto& player = eng.system<engine::ScriptPlayer>();
    if (!player.load_file(opt.script)) {
      for (const std::string& e : player.errors()) std::fprintf(stderr, "revenant: %s\n", e.c_str());
      return kExitUsage;
    }
    // Unattended runs end with their script; with a window the player may carry on by hand. A
    // picture tour is unattended too.
    player.quit_when_done = opt.headless || !opt.shots_dir.empty();
  }
  std::unique_ptr<engine::platform::Window> window;
  if (!opt.headless) {
    if (!engine::platform::display_available()) {
      std::fprintf(stderr, "%s\n", no_display_message("DISPLAY and WAYLAND_DISPLAY are not set").c_str());
      return kExitNoDisplay;
    }
    engine::platform::WindowOptions wo;
    wo.windowed = opt.windowed;
    wo.gles = opt.gles;
    wo.width = eng.screen().width();
    wo.height = eng.screen().height();
    std::string error;
    window = engine::platform::Window::open(eng, wo, error);
    if (!window) {
      std::fprintf(stderr, "%s\n", no_display_message(error).c_str());
      return kExitNoDisplay;
    }
    eng.set_headless(false);
    if (auto device = engine::platform::open_mixer_audio(error)) {
      eng.system<engine::AudioSystem>().set_backend(std::move(device));
    } else {
      engine::log::info("No sound device (" + error + "); the game plays silently");
    }
  } else {
    eng.set_headless(true);
  }

  if (opt.aim_assist) eng.system<AimAssist>();

  std::optional<ShotMarks> shots;
  if (!opt.shots_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt.shots_dir, ec);
    if (ec) {
      std::fprintf(stderr, "revenant: cannot make the folder %s: %s\n", opt.shots_dir.c_str(), ec.message().c_str());
      return kExitFailed;
    }
    shots.emplace();
  }

  if (!eng.open_scene(opt.scene)) return kExitFailed;

  // Runs given a frame count or a screenshot are reproducible: every frame advances the same.
  const bool fixed = opt.fixed_dt || opt.frames || !opt.screenshot.empty();
  const double fixed_dt = opt.fixed_dt.value_or(1.0 / 60.0);
  // A window is paced for the person watching it (not while taking a screenshot); a headless
  // run only when it runs on real time.
  const bool pace = window ? opt.screenshot.empty() : !fixed;
  engine::platform::FramePacer pacer;
  auto last = SteadyClock::now();

  for (long frame = 1;; ++frame) {
    if (window) {
      window->begin_frame();
      // The system is ending the app: every save is in, and no further frame runs.
      if (eng.quit_requested()) break;
      // A phone in the background has no surface to draw on: nothing runs until it comes back
      // (the mission's pause menu opens in the first frame after).
      if (window->in_background() && opt.screenshot.empty() && !shots) {
        window->wait_in_background();
        --frame;
        last = SteadyClock::now();
        continue;
      }
    }
    // The first frame has no predecessor to measure from; it counts as one nominal frame.
    const auto now = SteadyClock::now();
    const double real_dt = frame == 1 ? fixed_dt : std::min(std::chrono::duration<double>(now - last).count(), kMaxRealDelta);
    last = now;
    eng.run_frame(fixed ? fixed_dt : real_dt);

    if (shots)
      for (const std::string& name : shots->take())
        if (!write_frame(*window, (std::filesystem::path(opt.shots_dir) / name).string())) return kExitFailed;
    if (!opt.screenshot.empty() && frame == opt.at_frame) return write_frame(*window, opt.screenshot) ? kExitOk : kExitFailed;
    if (window) window->present();
    if (eng.quit_requested() || (opt.frames && frame >= *opt.frames)) break;
    if (pace) {
      const engine::Screen& s = eng.screen();
      const double period = engine::platform::FramePacer::period(s.target_frame_rate, s.vsync_count, window != nullptr);
      std::this_thread::sleep_until(pacer.next_deadline(SteadyClock::now(), period));
    }
  }

  if (!opt.screenshot.empty()) {
    std::fprintf(stderr, "revenant: the run ended before frame %ld, so no screenshot was written\n", opt.at_frame);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace app
