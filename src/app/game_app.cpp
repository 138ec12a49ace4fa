#include "app/game_app.h"

#include "app/aim_assist.h"
#include "app/game_state.h"
#include "app/version.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "content/catalogue/sounds.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/mixer_audio_backend.h"
#include "engine/platform/window.h"
#include "engine/persist/regular_file.h"
#include "engine/replay/recorder.h"
#include "engine/replay/recording.h"
#include "engine/replay/recording_file.h"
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

// The files a run starts from: every plain file directly in the data folder (the three save
// files and the preference store), sorted by name.
std::vector<engine::replay::SavedFile> starting_files(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<engine::replay::SavedFile> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || !engine::replay::plain_file_name(name)) continue;
    if (files.size() >= engine::replay::kMaxSavedFiles) {
      engine::log::warning("Recording: more than " + std::to_string(engine::replay::kMaxSavedFiles) + " files in the data folder; " + name + " is not kept");
      continue;
    }
    engine::FileRead read = engine::read_regular_file(it->path().string(), static_cast<long long>(engine::replay::kMaxSavedFileBytes));
    if (!read.text) {
      if (!read.missing) engine::log::warning("Recording: " + name + " is not kept: " + read.error);
      continue;
    }
    files.push_back({name, std::move(*read.text)});
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return files;
}

// Opens the window and its sound for a run that wants one; an exit status when it cannot.
std::optional<int> open_window(engine::Engine& eng, const Options& opt, std::unique_ptr<engine::platform::Window>& window) {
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
  return std::nullopt;
}

// The folder a replay plays in: the one named (new or empty, so no profile is overwritten) or a
// new one under the temporary folder. Empty, with a message printed, when there is none.
std::string replay_folder(const Options& opt, bool& made) {
  namespace fs = std::filesystem;
  made = false;
  std::error_code ec;
  if (!opt.data_dir.empty()) {
    if (fs::exists(opt.data_dir, ec) && !fs::is_empty(opt.data_dir, ec)) {
      std::fprintf(stderr, "revenant: a replay plays in a data folder of its own; %s is not empty\n", opt.data_dir.c_str());
      return {};
    }
    return opt.data_dir;
  }
  std::string pattern = (fs::temp_directory_path(ec) / "revenant-replay-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "revenant: cannot make a scratch data folder for the replay (%s)\n", pattern.c_str());
    return {};
  }
  made = true;
  return pattern;
}

void register_systems(engine::Engine& eng) {
  content::register_scenes(eng.scene_table());
  // Input samples first in every frame and the interface reads it next.
  eng.system<engine::Input>();
  eng.system<engine::ui::UiSystem>();
  eng.system<engine::AudioSystem>();
  // The player's settings hold from the first frame: the volumes, the screen's safe area.
  eng.system<game::Settings>();
}

int run_replay(const Options& opt) {
  namespace replay = engine::replay;
  engine::FileRead file = engine::read_regular_file(opt.replay, static_cast<long long>(replay::kMaxFileBytes));
  if (!file.text) {
    std::fprintf(stderr, "revenant: cannot read the recording %s: %s\n", opt.replay.c_str(), file.missing ? "there is no such file" : file.error.c_str());
    return kExitUsage;
  }
  replay::Decoded decoded = replay::decode(*file.text, kGameVersion);
  if (!decoded.recording) {
    if (decoded.other_version)
      std::fprintf(stderr, "revenant: %s cannot be replayed here: %s\n", opt.replay.c_str(), decoded.error.c_str());
    else
      std::fprintf(stderr, "revenant: %s is not a recording this game can read: %s\n", opt.replay.c_str(), decoded.error.c_str());
    engine::log::error("Replay refused: " + opt.replay + ": " + decoded.error);
    return kExitUsage;
  }
  replay::Recording rec = std::move(*decoded.recording);

  bool made = false;
  const std::string folder = replay_folder(opt, made);
  if (folder.empty()) return kExitFailed;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const replay::SavedFile& f : rec.files) {
    std::string error;
    if (!replay::write_file_atomically((std::filesystem::path(folder) / f.name).string(), f.bytes, error)) {
      std::fprintf(stderr, "revenant: cannot seed the replay's data folder: %s\n", error.c_str());
      return kExitFailed;
    }
  }
  struct Cleanup {
    std::string folder;
    ~Cleanup() {
      std::error_code e;
      if (!folder.empty()) std::filesystem::remove_all(folder, e);
    }
  } cleanup{made ? folder : std::string{}};

  engine::EngineConfig config;
  config.data_dir = folder;
  config.seed = rec.seed;
  engine::Engine eng(config);
  eng.set_clock(std::make_unique<replay::RunClock>(rec.started, eng.time()));
  register_systems(eng);
  // In the place the recorder has in a recorded run, so each frame's state is checked at the
  // same point of the frame.
  auto& player = eng.system<replay::Replayer>();
  std::unique_ptr<engine::platform::Window> window;
  if (!opt.headless) {
    if (auto status = open_window(eng, opt, window)) return *status;
  } else {
    eng.set_headless(true);
  }
  eng.screen().report_size(rec.screen_width, rec.screen_height);
  eng.system<engine::Input>().mouse_as_touch = rec.mouse_as_touch;
  const std::size_t total = rec.frames.size();
  player.load(std::move(rec), game_state_hash);

  if (!eng.open_scene(player.recording().first_scene)) return kExitFailed;
  const bool pace = window && opt.screenshot.empty();
  engine::platform::FramePacer pacer;
  long frame = 0;
  while (!player.done()) {
    if (window) window->begin_frame();
    const double dt = player.next_dt();
    eng.run_frame(dt);
    ++frame;
    if (!opt.screenshot.empty() && frame == opt.at_frame && !write_frame(*window, opt.screenshot)) return kExitFailed;
    if (window) window->present();
    if (player.diverged_at()) break;
    if (window && eng.quit_requested()) {
      std::fprintf(stderr, "revenant: the replay was stopped at frame %ld of %zu\n", frame, total);
      return kExitFailed;
    }
    if (pace) std::this_thread::sleep_until(pacer.next_deadline(SteadyClock::now(), dt));
  }
  if (const auto at = player.diverged_at()) {
    std::fprintf(stderr, "revenant: the replay diverges from %s at frame %zu: the game state there differs from the recording's (it last agreed at frame %zu)\n",
                 opt.replay.c_str(), *at, player.agreed_at());
    return kExitDiverged;
  }
  if (!player.final_agrees()) {
    std::fprintf(stderr, "revenant: the replay diverges from %s after frame %zu: its final state differs from the recording's\n", opt.replay.c_str(),
                 player.agreed_at());
    return kExitDiverged;
  }
  std::printf("revenant: the replay agrees with %s: %zu frames, final state %016" PRIx64 "\n", opt.replay.c_str(), total, player.current_hash());
  return kExitOk;
}

}  // namespace

engine::replay::Recorder& start_recording(engine::Engine& eng, const RunSettings& run) {
  engine::replay::Recording header;
  header.game_version = kGameVersion;
  header.seed = run.seed;
  header.started = run.started;
  header.fixed_dt = run.fixed_dt;
  header.first_scene = run.first_scene;
  header.screen_width = eng.screen().width();
  header.screen_height = eng.screen().height();
  header.mouse_as_touch = eng.system<engine::Input>().mouse_as_touch;
  header.windowed = run.windowed;
  header.files = starting_files(eng.data_folder().path());
  auto& recorder = eng.system<engine::replay::Recorder>();
  recorder.start(std::move(header), game_state_hash);
  return recorder;
}

ShotMarks::ShotMarks(engine::ScriptPlayer& player) : player_(player) {
  player_.on_log = [this](std::string_view text) {
    if (!text.starts_with(kMarker)) return;
    std::string name = shot_file_name(text.substr(kMarker.size()));
    if (!name.empty()) names_.push_back(std::move(name));
  };
}

ShotMarks::~ShotMarks() { player_.on_log = nullptr; }

std::vector<std::string> ShotMarks::take() {
  std::vector<std::string> names;
  names.swap(names_);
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
  if (!opt.replay.empty()) return run_replay(opt);
  if (!opt.shots_dir.empty() && opt.script.empty()) {
    std::fprintf(stderr, "revenant: --shots takes its pictures where a --script logs \"shot NAME\"; give it a script\n");
    return kExitUsage;
  }

  engine::EngineConfig config;
  config.data_dir = opt.data_dir.empty() ? engine::platform::phone_data_dir() : opt.data_dir;
  config.seed = seed_for(opt);
  config.large_pages = true;  // the game's crowds want them; tests leave them off
  engine::Engine eng(config);
  // The sounds are made on a thread of their own while the intro and the title play, so no scene
  // waits for them as it sets up.
  engine::sfx::make_all_in_background(content::sounds::all());
  // The date moves on with the run's own time, so a recording and its replay see the same days.
  const engine::DateTime started = engine::SystemClock().now();
  eng.set_clock(std::make_unique<engine::replay::RunClock>(started, eng.time()));
  register_systems(eng);
  // Every run is recorded in memory, so the player can save it from the pause menu or the end
  // panel; the recorder sees the input after everything that feeds it.
  auto& recorder = eng.system<engine::replay::Recorder>();

  // A script that cannot be read, or holds nothing to play, stops the run before any window
  // opens: an unattended run would otherwise go on forever with nothing to do.
  std::optional<ShotMarks> shots;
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
    if (auto status = open_window(eng, opt, window)) return *status;
  } else {
    eng.set_headless(true);
  }

  if (opt.aim_assist) eng.system<AimAssist>();

  if (!opt.shots_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt.shots_dir, ec);
    if (ec) {
      std::fprintf(stderr, "revenant: cannot make the folder %s: %s\n", opt.shots_dir.c_str(), ec.message().c_str());
      return kExitFailed;
    }
    shots.emplace(eng.system<engine::ScriptPlayer>());
  }

  // Runs given a frame count or a screenshot are reproducible: every frame advances the same.
  const bool fixed = opt.fixed_dt || opt.frames || !opt.screenshot.empty();
  const double fixed_dt = opt.fixed_dt.value_or(1.0 / 60.0);

  start_recording(eng, {config.seed, started, fixed ? fixed_dt : 0, opt.scene, window != nullptr});

  if (!eng.open_scene(opt.scene)) return kExitFailed;

  // A window is paced for the person watching it (not while taking a screenshot); a headless
  // run only when it runs on real time.
  const bool pace = window ? opt.screenshot.empty() : !fixed;
  engine::platform::FramePacer pacer;
  auto last = SteadyClock::now();
  int status = kExitOk;
  auto ended_before_the_screenshot = [&] {
    if (opt.screenshot.empty()) return;
    std::fprintf(stderr, "revenant: the run ended before frame %ld, so no screenshot was written\n", opt.at_frame);
    status = kExitFailed;
  };

  for (long frame = 1;; ++frame) {
    if (window) {
      window->begin_frame();
      // The system is ending the app: every save is in, and no further frame runs.
      if (eng.quit_requested()) {
        ended_before_the_screenshot();
        break;
      }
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
        if (!write_frame(*window, (std::filesystem::path(opt.shots_dir) / name).string())) {
          status = kExitFailed;
          break;
        }
    if (status != kExitOk) break;
    if (!opt.screenshot.empty() && frame == opt.at_frame) {
      status = write_frame(*window, opt.screenshot) ? kExitOk : kExitFailed;
      break;
    }
    if (window) window->present();
    if (eng.quit_requested() || (opt.frames && frame >= *opt.frames)) {
      ended_before_the_screenshot();
      break;
    }
    if (pace) {
      const engine::Screen& s = eng.screen();
      const double period = engine::platform::FramePacer::period(s.target_frame_rate, s.vsync_count, window != nullptr);
      std::this_thread::sleep_until(pacer.next_deadline(SteadyClock::now(), period));
    }
  }

  if (!opt.record.empty()) {
    std::string error;
    const engine::replay::Recording rec = recorder.finish();
    if (!engine::replay::write_file_atomically(opt.record, engine::replay::encode(rec), error)) {
      std::fprintf(stderr, "revenant: the recording was not written: %s\n", error.c_str());
      return kExitFailed;
    }
    engine::log::info("Wrote the recording " + opt.record + " (" + std::to_string(rec.frames.size()) + " frames)");
  }
  return status;
}

}  // namespace app
