#pragma once
// Running the game: picks the backends (a window with sound, or none at all), opens the first
// scene and runs the frame loop until the game quits, the frame count is reached, or the
// screenshot is written.
#include <string>

#include "app/options.h"

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // the run could not finish (a scene, a file)
inline constexpr int kExitUsage = 2;       // a bad command line or script
inline constexpr int kExitNoDisplay = 3;   // a window was wanted and there is no display

// The one line printed when there is no display to open a window on.
std::string no_display_message(const std::string& detail);

int run(const Options& options);

}  // namespace app
