/*
 * Plays a list of read commands into the input system, one command at a time. Loading text
 * replaces the list; each call of feed then runs the command at pc_ until one needs another frame,
 * and that command resumes on the next call. phase_, the two start stamps and at_ describe only
 * the command being played, and phase_ 0 means it has not begun. A failure leaves the list in
 * place but ends playing().
 */
#include "engine/input/script_player.h"

#include "engine/core/scene_object.h"
#include "engine/input/tap_target.h"
#include "engine/persist/regular_file.h"
#include "engine/util/log.h"

namespace engine {

namespace {

// An active object by name, or by a path "Parent/Child/..." from an active object named Parent.
SceneObject* find_active(const Engine& engine, std::string_view name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return engine.find(name);
  SceneObject* found = nullptr;
  const std::string_view head = name.substr(0, slash);
  const std::string_view rest = name.substr(slash + 1);
  engine.for_each_object([&](SceneObject& o) {
    // The visit goes on after a hit, so the test on found keeps the first one. A parent without an
    // active match is passed over and the next of that name is tried.
    if (found || o.name != head || !o.active_in_hierarchy()) return;
    if (SceneObject* c = o.find_child(rest); c && c->active_in_hierarchy()) found = c;
  });
  return found;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Engine& engine) : engine_(engine) { engine.system<Input>().add_source(*this); }

// Leaves failed_ and errors_ alone, so the outcome can still be asked for afterwards.
void ScriptPlayer::stop() {
  commands_.clear();
  pc_ = 0;
  phase_ = 0;
}

int ScriptPlayer::current_line() const { return playing() ? commands_[pc_].line : 0; }

bool ScriptPlayer::load_file(const std::string& path) {
  FileRead file = read_regular_file(path, static_cast<long long>(kMaxScriptBytes));
  if (!file.text) {
    stop();
    errors_ = {path + ": cannot read the script: " + file.error};
    log::error(errors_.front());
    return false;
  }
  return load_text(*file.text, path);
}

// The old script is stopped before the new text is read, so a text with errors leaves nothing
// playing.
bool ScriptPlayer::load_text(std::string_view text, std::string_view source) {
  stop();
  failed_ = false;
  quit_sent_ = false;
  source_ = std::string(source);
  ScriptRead read = read_script(text, source);
  errors_ = std::move(read.errors);
  if (!errors_.empty()) {
    for (const auto& e : errors_) log::error(e);
    return false;
  }
  commands_ = std::move(read.commands);
  return true;
}

// A percentage is taken of its own axis at the moment of the call: 50% on a screen 1280 wide is
// 640.
Vec2 ScriptPlayer::point(const Coord& x, const Coord& y) const {
  const Screen& s = engine_.screen();
  return {x.percent ? x.value / 100.0f * static_cast<float>(s.width()) : x.value,
          y.percent ? y.value / 100.0f * static_cast<float>(s.height()) : y.value};
}

// Setting failed_ makes playing() false. A quit asked for by quit_when_done then goes out on the
// next feed.
void ScriptPlayer::fail(const Command& c, const std::string& why) {
  log::error(source_ + ":" + std::to_string(c.line) + ": " + why + "; script stopped");
  failed_ = true;
}

// A timeout of 0 is a real limit and fails on the first unsuccessful try; only a negative one
// takes the default.
bool ScriptPlayer::timed_out(const Command& c) const {
  const double limit = c.timeout >= 0 ? c.timeout : default_timeout;
  return engine_.time().unscaled_now() - began_ >= limit;
}

void ScriptPlayer::feed(Input& in) {
  while (playing()) {
    Command& c = commands_[pc_];
    // Stamped once per command, as run measures its elapsed time and frames from here.
    if (phase_ == 0) {
      began_ = engine_.time().unscaled_now();
      began_frame_ = engine_.time().frame();
      phase_ = 1;
    }
    if (!run(c, in)) return;
    ++pc_;
    phase_ = 0;
  }
  // The check on commands_ keeps a player that holds no script from quitting the engine.
  if (quit_when_done && !quit_sent_ && !commands_.empty()) {
    quit_sent_ = true;
    engine_.quit();
  }
}

// phase_ is 1 when a command begins; commands move it on as they go.
bool ScriptPlayer::run(Command& c, Input& in) {
  const double elapsed = engine_.time().unscaled_now() - began_;
  const bool later_frame = engine_.time().frame() > began_frame_;
  // Ten frames of 0.1 add up to just under 1, and without the slack "wait 1" would take one frame
  // more.
  constexpr double kSlack = 1e-9;  // sums of frame times
  switch (c.op) {
    case Op::tap: {
      // The finger lifts on the call after it went down, at the stored point, even if the control
      // has moved since.
      if (phase_ == 2) {
        in.feed_touch(touch_id, TouchAction::up, at_);
        return true;
      }
      SceneObject* obj = find_active(engine_, c.name);
      const std::string why =
          obj ? locate_tap(engine_, *obj, c.name, at_) : "no active object named '" + c.name + "'";
      // An empty reason means at_ now holds the point to touch; otherwise the tap is tried again
      // on the next call.
      if (!why.empty()) {
        if (timed_out(c)) fail(c, "cannot tap: " + why);
        return false;
      }
      in.feed_touch(touch_id, TouchAction::down, at_);
      phase_ = 2;
      return false;
    }
    case Op::touch:
      if (phase_ == 1) {
        at_ = point(c.x1, c.y1);
        in.feed_touch(touch_id, TouchAction::down, at_);
        phase_ = 2;
        return false;
      }
      if (!later_frame || elapsed + kSlack < c.seconds) return false;
      in.feed_touch(touch_id, TouchAction::up, at_);
      return true;
    case Op::drag: {
      const Vec2 a = point(c.x1, c.y1), b = point(c.x2, c.y2);
      if (phase_ == 1) {
        in.feed_touch(touch_id, TouchAction::down, a);
        phase_ = 2;
        return false;
      }
      // The lift comes one call after the last move, so the drag's end point is fed as a move
      // first.
      if (phase_ == 3) {
        in.feed_touch(touch_id, TouchAction::up, b);
        return true;
      }
      // After 0.5 s of a 2 s drag f is 0.25, a quarter of the way. A drag of 0 seconds jumps to
      // the end without dividing by zero.
      const double f = c.seconds > 0 ? std::min(1.0, elapsed / c.seconds) : 1.0;
      in.feed_touch(touch_id, TouchAction::move, a + (b - a) * static_cast<float>(f));
      if (f + kSlack >= 1) phase_ = 3;
      return false;
    }
    case Op::key:
    case Op::hold:
      if (phase_ == 1) {
        in.feed_key(c.key, true);
        phase_ = 2;
        return false;
      }
      // Down and up never share a frame, even for "hold" with 0 seconds.
      if (!later_frame || (c.op == Op::hold && elapsed + kSlack < c.seconds)) return false;
      in.feed_key(c.key, false);
      return true;
    // Finishes at once, so a following command in the same frame already sees the key held.
    case Op::press:
      in.feed_key(c.key, true);
      return true;
    case Op::release:
      in.feed_key(c.key, false);
      return true;
    case Op::scroll:
      in.feed_scroll(static_cast<float>(c.seconds));
      return true;
    case Op::wait:
      return elapsed + kSlack >= c.seconds;
    case Op::wait_frames:
      // Begun in frame 100 with a count of 3, this ends in frame 103; a count of 0 ends at once.
      return engine_.time().frame() - began_frame_ >= static_cast<std::uint64_t>(c.count);
    case Op::wait_scene: {
      const Scene* s = engine_.current_scene();
      if (s && s->name() == c.name) return true;
      if (timed_out(c)) fail(c, "scene '" + c.name + "' never became current");
      return false;
    }
    case Op::wait_object:
      if (find_active(engine_, c.name)) return true;
      if (timed_out(c)) fail(c, "no active object named '" + c.name + "' appeared");
      return false;
    case Op::log:
      log::info("script: " + c.name);
      if (on_log) on_log(c.name);
      return true;
    case Op::quit:
      engine_.quit();
      return true;
  }
  return true;
}

}  // namespace engine
