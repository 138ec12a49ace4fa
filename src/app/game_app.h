#pragma once
// Running the game: picks the backends (a window with sound, or none at all), opens the first
// scene and runs the frame loop until the game quits, the frame count is reached, or the
// screenshot is written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "engine/util/clock.h"

namespace engine {
class Engine;
class ScriptPlayer;
namespace replay {
class Recorder;
}
}  // namespace engine

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // the run could not finish (a scene, a file)
inline constexpr int kExitUsage = 2;       // a bad command line or script
inline constexpr int kExitNoDisplay = 3;   // a window was wanted and there is no display
inline constexpr int kExitDiverged = 4;    // a replay parted from its recording

// The one line printed when there is no display to open a window on.
std::string no_display_message(const std::string& detail);

// Runs the game as the command line asks; with --replay, plays a recording back instead.
int run(const Options& options);

// What a recording keeps of how a run was started.
struct RunSettings {
  std::uint64_t seed = 0;
  engine::DateTime started{};
  double fixed_dt = 0;  // [Units: s] 0: real time
  int first_scene = 0;
  bool windowed = false;
};
// Starts the engine's recorder as a run of the game does, with this game's version and the
// data folder's files as they are now (before the first scene opens). The recorder comes
// after the systems that feed input, so it sees what they fed.
engine::replay::Recorder& start_recording(engine::Engine& engine, const RunSettings& run);

// The frames a script marks for the picture tour: a script line `log shot NAME` hands NAME to
// the marks while the frame it belongs to runs; take() after the frame gives the file names
// marked since the last call.
class ShotMarks {
 public:
  static constexpr std::string_view kMarker = "shot ";
  explicit ShotMarks(engine::ScriptPlayer& player);
  ~ShotMarks();
  ShotMarks(const ShotMarks&) = delete;
  ShotMarks& operator=(const ShotMarks&) = delete;
  std::vector<std::string> take();

 private:
  engine::ScriptPlayer& player_;
  std::vector<std::string> names_;
};

// "NAME.png" for a mark, with anything but letters, digits, '-', '_' and inner '.' made '_';
// empty for an empty mark.
std::string shot_file_name(std::string_view mark);

}  // namespace app
