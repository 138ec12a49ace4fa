#pragma once
// Reading an input script (docs/input-script.md) into commands, without playing it. The reader is
// bounded like every reader of a file the game reads: a script larger than kMaxScriptBytes is
// refused, reading is linear in its length, and every number is checked for its range before it
// is converted (a wait of 1e300 frames is an error, not a cast out of range).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"

namespace engine {

struct ScriptCommand {
  enum class Op { tap, touch, drag, key, hold, press, release, scroll, wait, wait_frames, wait_scene, wait_object, log, quit };
  // A coordinate: pixels, or a fraction of the screen when written with %.
  struct Coord {
    float value = 0;
    bool percent = false;
  };
  Op op = Op::wait;
  int line = 0;
  std::string name;     // control, scene, object, message
  Key key = Key::none;
  Coord x1, y1, x2, y2;
  double seconds = 0;   // also a scroll's notches
  double timeout = -1;  // negative: the player's default
  int count = 0;
};

struct ScriptRead {
  std::vector<ScriptCommand> commands;
  // "source:line: why", one for each wrong line (the first kMaxErrors, then how many more);
  // a script with any error plays nothing.
  std::vector<std::string> errors;
};

inline constexpr std::size_t kMaxScriptBytes = 4u * 1024 * 1024;  // [Units: bytes]
inline constexpr std::size_t kMaxErrors = 50;
inline constexpr double kMaxScriptSeconds = 1e6;  // [Units: s] about eleven days
inline constexpr int kMaxScriptFrames = 1'000'000'000;
inline constexpr double kMaxCoordinate = 1e6;  // [Units: px or %]
inline constexpr double kMaxNotches = 1e4;

// A script that reads but holds no command is an error too: there is nothing to play.
ScriptRead read_script(std::string_view text, std::string_view source);

}  // namespace engine
