#include "engine/input/script_player.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"

namespace engine {

namespace {

// Splits a line into words; "double quotes" keep spaces inside a word; # starts a comment.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char ch = line[i];
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      ++i;
      continue;
    }
    if (ch == '#') break;
    std::string word;
    if (ch == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "unclosed quote";
        return false;
      }
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    out.push_back(std::move(word));
  }
  return true;
}

bool to_number(std::string_view s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// An active object by name, or by a path "Parent/Child/..." from an active object named Parent.
SceneObject* find_active(const Engine& engine, std::string_view name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return engine.find(name);
  SceneObject* found = nullptr;
  const std::string_view head = name.substr(0, slash);
  const std::string_view rest = name.substr(slash + 1);
  engine.for_each_object([&](SceneObject& o) {
    if (found || o.name != head || !o.active_in_hierarchy()) return;
    if (SceneObject* c = o.find_child(rest); c && c->active_in_hierarchy()) found = c;
  });
  return found;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Engine& engine) : engine_(engine) { engine.system<Input>().add_source(*this); }

void ScriptPlayer::stop() {
  commands_.clear();
  pc_ = 0;
  phase_ = 0;
}

int ScriptPlayer::current_line() const { return playing() ? commands_[pc_].line : 0; }

bool ScriptPlayer::load_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    stop();
    errors_ = {path + ": cannot read the script"};
    log::error(errors_.front());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return load_text(ss.str(), path);
}

bool ScriptPlayer::load_text(std::string_view text, std::string_view source) {
  stop();
  errors_.clear();
  failed_ = false;
  quit_sent_ = false;
  source_ = std::string(source);
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    parse_line(text.substr(pos, end - pos), ++number, source);
    pos = end + 1;
  }
  if (!errors_.empty()) {
    for (const auto& e : errors_) log::error(e);
    commands_.clear();
    return false;
  }
  return true;
}

bool ScriptPlayer::parse_line(std::string_view line, int number, std::string_view source) {
  std::vector<std::string> w;
  std::string error;
  auto bad = [&](const std::string& why) {
    errors_.push_back(std::string(source) + ":" + std::to_string(number) + ": " + why);
    return false;
  };
  if (!tokenize(line, w, error)) return bad(error);
  if (w.empty()) return true;

  Command c;
  c.line = number;
  const std::string& op = w[0];
  auto args = [&](std::size_t lo, std::size_t hi) {
    const std::size_t n = w.size() - 1;
    if (n >= lo && n <= hi) return true;
    std::string want = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    bad("'" + op + "' takes " + want + " argument" + (hi == 1 ? "" : "s") + ", not " + std::to_string(n));
    return false;
  };
  auto seconds = [&](const std::string& s, double& out) {
    if (to_number(s, out) && out >= 0) return true;
    bad("'" + s + "' is not a number of seconds");
    return false;
  };
  auto coord = [&](const std::string& s, Coord& out) {
    std::string_view v = s;
    out.percent = !v.empty() && v.back() == '%';
    if (out.percent) v.remove_suffix(1);
    double d = 0;
    if (!to_number(v, d)) {
      bad("'" + s + "' is not a coordinate (pixels, or a percentage like 50%)");
      return false;
    }
    out.value = static_cast<float>(d);
    return true;
  };
  auto key = [&](const std::string& s, Key& out) {
    if (auto k = key_from_name(s)) {
      out = *k;
      return true;
    }
    bad("unknown key '" + s + "'");
    return false;
  };

  if (op == "tap") {
    c.op = Op::tap;
    if (!args(1, 2)) return false;
    c.name = w[1];
    if (w.size() == 3 && !seconds(w[2], c.timeout)) return false;
  } else if (op == "touch") {
    c.op = Op::touch;
    if (!args(2, 3) || !coord(w[1], c.x1) || !coord(w[2], c.y1)) return false;
    if (w.size() == 4 && !seconds(w[3], c.seconds)) return false;
  } else if (op == "drag") {
    c.op = Op::drag;
    if (!args(5, 5) || !coord(w[1], c.x1) || !coord(w[2], c.y1) || !coord(w[3], c.x2) || !coord(w[4], c.y2) ||
        !seconds(w[5], c.seconds))
      return false;
  } else if (op == "key" || op == "press" || op == "release") {
    c.op = op == "key" ? Op::key : (op == "press" ? Op::press : Op::release);
    if (!args(1, 1) || !key(w[1], c.key)) return false;
  } else if (op == "hold") {
    c.op = Op::hold;
    if (!args(2, 2) || !key(w[1], c.key) || !seconds(w[2], c.seconds)) return false;
  } else if (op == "scroll") {
    c.op = Op::scroll;
    double n = 0;
    if (!args(1, 1)) return false;
    if (!to_number(w[1], n)) return bad("'" + w[1] + "' is not a number of notches");
    c.seconds = n;
  } else if (op == "wait") {
    c.op = Op::wait;
    if (!args(1, 1) || !seconds(w[1], c.seconds)) return false;
  } else if (op == "wait-frames") {
    c.op = Op::wait_frames;
    double n = 0;
    if (!args(1, 1)) return false;
    if (!to_number(w[1], n) || n < 0 || n != static_cast<double>(static_cast<int>(n)))
      return bad("'" + w[1] + "' is not a whole number of frames");
    c.count = static_cast<int>(n);
  } else if (op == "wait-scene" || op == "wait-object") {
    c.op = op == "wait-scene" ? Op::wait_scene : Op::wait_object;
    if (!args(1, 2)) return false;
    c.name = w[1];
    if (w.size() == 3 && !seconds(w[2], c.timeout)) return false;
  } else if (op == "log") {
    c.op = Op::log;
    for (std::size_t i = 1; i < w.size(); ++i) c.name += (i > 1 ? " " : "") + w[i];
  } else if (op == "quit") {
    c.op = Op::quit;
    if (!args(0, 0)) return false;
  } else {
    return bad("unknown command '" + op + "'");
  }
  commands_.push_back(std::move(c));
  return true;
}

Vec2 ScriptPlayer::point(const Coord& x, const Coord& y) const {
  const Screen& s = engine_.screen();
  return {x.percent ? x.value / 100.0f * static_cast<float>(s.width()) : x.value,
          y.percent ? y.value / 100.0f * static_cast<float>(s.height()) : y.value};
}

void ScriptPlayer::fail(const Command& c, const std::string& why) {
  log::error(source_ + ":" + std::to_string(c.line) + ": " + why + "; script stopped");
  failed_ = true;
}

bool ScriptPlayer::timed_out(const Command& c) const {
  const double limit = c.timeout >= 0 ? c.timeout : default_timeout;
  return engine_.time().unscaled_now() - began_ >= limit;
}

void ScriptPlayer::feed(Input& in) {
  while (playing()) {
    Command& c = commands_[pc_];
    if (phase_ == 0) {
      began_ = engine_.time().unscaled_now();
      began_frame_ = engine_.time().frame();
      phase_ = 1;
    }
    if (!run(c, in)) return;
    ++pc_;
    phase_ = 0;
  }
  if (quit_when_done && !quit_sent_ && !commands_.empty()) {
    quit_sent_ = true;
    engine_.quit();
  }
}

// phase_ is 1 when a command begins; commands move it on as they go.
bool ScriptPlayer::run(Command& c, Input& in) {
  const double elapsed = engine_.time().unscaled_now() - began_;
  const bool later_frame = engine_.time().frame() > began_frame_;
  constexpr double kSlack = 1e-9;  // sums of frame times
  switch (c.op) {
    case Op::tap: {
      if (phase_ == 2) {
        in.feed_touch(touch_id, TouchAction::up, at_);
        return true;
      }
      SceneObject* obj = find_active(engine_, c.name);
      std::string why;
      ui::RectTransform* rt = obj ? obj->get_component<ui::RectTransform>() : nullptr;
      const ui::Canvas* canvas = rt ? rt->root_canvas() : nullptr;
      if (!obj) {
        why = "no active object named '" + c.name + "'";
      } else if (!rt || !canvas) {
        why = "'" + c.name + "' is not an interface control";
      } else if (!canvas->visible()) {
        why = "the canvas of '" + c.name + "' is hidden";
      } else if (auto* b = obj->get_component<ui::Button>(); b && !b->is_interactable()) {
        why = "button '" + c.name + "' is not interactable";
      } else {
        const Vec2 centre = rt->screen_center();
        SceneObject* hit = engine_.system<ui::UiSystem>().hit_test(centre);
        if (!hit || (hit != obj && !hit->is_descendant_of(*obj)))
          why = "'" + c.name + "' is covered by '" + (hit ? hit->name : std::string("nothing that takes a tap")) + "'";
        else
          at_ = centre;
      }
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
      if (phase_ == 3) {
        in.feed_touch(touch_id, TouchAction::up, b);
        return true;
      }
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
      if (!later_frame || (c.op == Op::hold && elapsed + kSlack < c.seconds)) return false;
      in.feed_key(c.key, false);
      return true;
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
      return true;
    case Op::quit:
      engine_.quit();
      return true;
  }
  return true;
}

}  // namespace engine
