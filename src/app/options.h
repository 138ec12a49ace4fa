#pragma once
// The command line of the `revenant` executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool windowed = false;
  bool gles = false;                // OpenGL ES 3.0 instead of desktop OpenGL 3.3
  std::optional<long> frames;       // stop after this many frames
  std::optional<double> fixed_dt;   // [Units: s] every frame advances by this much
  std::uint64_t seed = 0;
  bool seed_given = false;
  std::string data_dir;
  int scene = 0;                    // build index opened first
  std::string script;               // scripted input file
  std::string screenshot;           // PNG written at `at_frame`
  long at_frame = 1;
  std::string shots_dir;            // a PNG per `log shot NAME` of the script, named NAME.png
  bool aim_assist = false;          // turn the look toward the nearest living enemy (scripted runs)
  std::string record;               // write the run's recording here when it ends
  std::string replay;               // play this recording back instead of a new run
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is valid
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
