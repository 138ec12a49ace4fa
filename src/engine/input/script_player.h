#pragma once
// Plays a text script of input (taps on named controls, touches, drags, keys, waits) into the
// input system, so a scene can be played without a person. The format is described in
// docs/input-script.md. One command runs at a time; commands that take time (a held key, a
// drag, a wait) let the frames pass, and the next command starts in the frame the previous one
// finished.
//
//   auto& player = engine.system<ScriptPlayer>();
//   if (!player.load_text("tap StartButton\nwait 1\nkey space\n")) { ...player.errors()... }
//   while (!player.finished()) engine.run_frame(1.0 / 30);
//
// A script that cannot be read, or holds nothing to play, is not played at all: every error is
// logged with its line and kept in errors(). Reading is bounded (see script_reader.h); a file is
// read only when it is a regular file, and opening it never waits. A command that fails while playing (a control that never appears) logs an
// error, stops the script and sets failed().
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/input/script_reader.h"

namespace engine {

class ScriptPlayer : public System, public InputSource {
 public:
  explicit ScriptPlayer(Engine& engine);

  // Replaces any script being played. `source` names it in error lines ("intro.txt:3: ...").
  bool load_text(std::string_view text, std::string_view source = "script");
  bool load_file(const std::string& path);
  const std::vector<std::string>& errors() const { return errors_; }

  bool playing() const { return !commands_.empty() && pc_ < commands_.size() && !failed_; }
  bool finished() const { return !playing(); }
  bool failed() const { return failed_; }
  void stop();
  // The line of the command being played (0 when none).
  int current_line() const;

  // Ask the engine to quit once the script has ended (for unattended runs).
  bool quit_when_done = false;
  // The finger id script touches use.
  int touch_id = 90;
  // [Units: s] how long tap and the waits for a scene or an object wait before failing.
  double default_timeout = 10;

  // Called with the text of every `log` line as it plays (the picture tour's marks), beside the
  // log line it writes.
  std::function<void(std::string_view)> on_log;

  void feed(Input& input) override;
  // While it plays, the script is the only hand on the game (see InputSource).
  bool drives_alone() const override { return playing(); }

 private:
  using Op = ScriptCommand::Op;
  using Coord = ScriptCommand::Coord;
  using Command = ScriptCommand;

  Vec2 point(const Coord& x, const Coord& y) const;
  // Runs the current command for this frame; true when it is done.
  bool run(Command& c, Input& in);
  void fail(const Command& c, const std::string& why);
  bool timed_out(const Command& c) const;

  Engine& engine_;
  std::vector<Command> commands_;
  std::vector<std::string> errors_;
  std::string source_;
  std::size_t pc_ = 0;
  bool failed_ = false;
  bool quit_sent_ = false;
  // State of the command being played.
  int phase_ = 0;
  double began_ = 0;        // unscaled time the command began
  std::uint64_t began_frame_ = 0;
  Vec2 at_{0, 0};
};

}  // namespace engine
