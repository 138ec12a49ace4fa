// The `revenant` executable: reads the command line, builds the engine and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/util/log.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "revenant: %s\n%s", parsed.error.c_str(), app::usage().c_str());
    return 2;
  }
  const app::Options& opt = parsed.options;
  if (opt.help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }

  engine::EngineConfig config;
  config.data_dir = opt.data_dir;
  config.seed = opt.seed_given ? opt.seed
                               : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Engine eng(config);
  content::register_scenes(eng.scene_table());
  if (!eng.open_scene(opt.scene)) return 1;

  const double dt = opt.fixed_dt.value_or(1.0 / 60.0);
  auto last = std::chrono::steady_clock::now();
  for (long frame = 0; !opt.frames || frame < *opt.frames; ++frame) {
    if (opt.fixed_dt || opt.frames) {
      eng.run_frame(dt);
    } else {
      // Free-running: real time between frames, paced to about 60 a second.
      std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
      const auto now = std::chrono::steady_clock::now();
      eng.run_frame(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    if (eng.quit_requested()) break;
  }
  return 0;
}
