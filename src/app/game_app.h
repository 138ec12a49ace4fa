#pragma once
// Running the game: picks the backends (a window with sound, or none at all), opens the first
// scene and runs the frame loop until the game quits, the frame count is reached, or the
// screenshot is written.
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
namespace engine {
class ScriptPlayer;
}

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // the run could not finish (a scene, a file)
inline constexpr int kExitUsage = 2;       // a bad command line or script
inline constexpr int kExitNoDisplay = 3;   // a window was wanted and there is no display
inline constexpr int kExitDiverged = 4;    // a replay parted from its recording

// The one line printed when there is no display to open a window on.
std::string no_display_message(const std::string& detail);

int run(const Options& options);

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
