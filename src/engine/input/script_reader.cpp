/*
 * Turns the text of an input script into a list of commands or a list of error lines. read_script
 * cuts the text at newlines and gives each line to a LineReader, which splits it into words, picks
 * the command by the first word and checks its arguments. Checks report through bad and return
 * false, and a chain stops at the first failure, so a line yields at most one error. A single
 * error empties the command list at the end, so a caller gets commands or errors but not both.
 */
#include "engine/input/script_reader.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

using Op = ScriptCommand::Op;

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
    // Only a # at the start of a word begins a comment: a#b stays one word, and a # inside quotes
    // is kept.
    if (ch == '#') break;
    std::string word;
    // There is no escape for a quote inside quotes. An empty pair gives an empty word, and text
    // right after the closing quote starts a new word.
    if (ch == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "unclosed quote";
        return false;
      }
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      word = std::string(line.substr(start, i - start));
    }
    out.push_back(std::move(word));
  }
  return true;
}

// Bad text and a bad range are told apart so that the error line can say which it was.
enum class Number { ok, not_a_number, out_of_range };

// A finite number within [low, high]; "inf", "nan" and anything past the bounds are refused
// before any conversion to a narrower type.
Number to_number(std::string_view s, double low, double high, double& out) {
  if (s.empty()) return Number::not_a_number;
  const char* end = s.data() + s.size();
  double value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  // The whole word must be used up, so "12x" is refused. A number too large for a double still
  // counts as a number here and falls to the next test.
  if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return Number::not_a_number;
  // from_chars leaves value untouched on a range error, so ec is looked at before value. It also
  // accepts "inf" and "nan", which isfinite catches.
  if (ec == std::errc::result_out_of_range || !std::isfinite(value)) return std::isnan(value) ? Number::not_a_number : Number::out_of_range;
  if (value < low || value > high) return Number::out_of_range;
  out = value;
  return Number::ok;
}

// The limits are whole numbers; they read best written out.
std::string number_text(double v) { return std::to_string(static_cast<long long>(v)); }

// Reads one line at a time, reusing its word list and command. It borrows the result, the source
// name and the error counter, which must outlive it.
class LineReader {
 public:
  LineReader(ScriptRead& out, std::string_view source, std::size_t& error_count)
      : out_(out), source_(source), errors_(error_count) {}

  void read(std::string_view line, int number) {
    number_ = number;
    std::string error;
    if (!tokenize(line, w_, error)) return bad(error);
    if (w_.empty()) return;
    // Starts from the defaults on each line, since the last command was moved out or left half
    // filled by a failed parse.
    c_ = ScriptCommand{};
    c_.line = number;
    if (parse()) out_.commands.push_back(std::move(c_));
  }

 private:
  void bad(const std::string& why) {
    // Counting goes on after the texts stop, so that read_script can tell how many were left out:
    // 53 wrong lines give 50 texts and "and 3 more".
    if (++errors_ <= kMaxErrors) out_.errors.push_back(std::string(source_) + ":" + std::to_string(number_) + ": " + why);
  }
  bool args(std::size_t lo, std::size_t hi) {
    // The first word is the command itself and is not counted as an argument.
    const std::size_t n = w_.size() - 1;
    if (n >= lo && n <= hi) return true;
    std::string want = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    bad("'" + w_[0] + "' takes " + want + " argument" + (hi == 1 ? "" : "s") + ", not " + std::to_string(n));
    return false;
  }
  // A number of the kind `what`, within [low, high], or an error line that says which is wrong.
  bool number(const std::string& s, double low, double high, const std::string& what, const std::string& range, double& out) {
    switch (to_number(s, low, high, out)) {
      case Number::ok: return true;
      case Number::not_a_number: bad("'" + s + "' is not " + what); return false;
      case Number::out_of_range: bad("'" + s + "' is out of range: " + range); return false;
    }
    return false;
  }
  // Also reads timeouts. As it refuses negative numbers, a written timeout can't be mistaken for
  // the -1 that means the default.
  bool seconds(const std::string& s, double& out) {
    return number(s, 0, kMaxScriptSeconds, "a number of seconds", "a time is from 0 to " + number_text(kMaxScriptSeconds) + " seconds", out);
  }
  bool coord(const std::string& s, ScriptCommand::Coord& out) {
    std::string_view v = s;
    out.percent = !v.empty() && v.back() == '%';
    // "50%" is stored as 50 with percent set. A lone "%" leaves an empty text, which is refused as
    // not a number.
    if (out.percent) v.remove_suffix(1);
    double d = 0;
    if (!number(std::string(v), -kMaxCoordinate, kMaxCoordinate, "a coordinate (pixels, or a percentage like 50%)",
                "a coordinate is within " + number_text(kMaxCoordinate) + " either way", d))
      return false;
    out.value = static_cast<float>(d);  // in range: checked above
    return true;
  }
  bool key(const std::string& s, Key& out) {
    if (auto k = key_from_name(s)) {
      out = *k;
      return true;
    }
    bad("unknown key '" + s + "'");
    return false;
  }

  // Fills c_ from the words. On false c_ may be half filled, but read then drops it.
  bool parse() {
    const std::string& op = w_[0];
    ScriptCommand& c = c_;
    if (op == "tap") {
      c.op = Op::tap;
      if (!args(1, 2)) return false;
      c.name = w_[1];
      // Three words mean that the optional timeout was given; with two it stays at -1.
      return w_.size() != 3 || seconds(w_[2], c.timeout);
    }
    if (op == "touch") {
      c.op = Op::touch;
      if (!args(2, 3) || !coord(w_[1], c.x1) || !coord(w_[2], c.y1)) return false;
      return w_.size() != 4 || seconds(w_[3], c.seconds);
    }
    if (op == "drag") {
      c.op = Op::drag;
      return args(5, 5) && coord(w_[1], c.x1) && coord(w_[2], c.y1) && coord(w_[3], c.x2) && coord(w_[4], c.y2) &&
             seconds(w_[5], c.seconds);
    }
    if (op == "key" || op == "press" || op == "release") {
      c.op = op == "key" ? Op::key : (op == "press" ? Op::press : Op::release);
      return args(1, 1) && key(w_[1], c.key);
    }
    if (op == "hold") {
      c.op = Op::hold;
      return args(2, 2) && key(w_[1], c.key) && seconds(w_[2], c.seconds);
    }
    if (op == "scroll") {
      c.op = Op::scroll;
      if (!args(1, 1)) return false;
      // The notches travel in the seconds field, which the player reads back for a scroll.
      return number(w_[1], -kMaxNotches, kMaxNotches, "a number of notches",
                    "a scroll is within " + number_text(kMaxNotches) + " notches either way", c.seconds);
    }
    if (op == "wait") {
      c.op = Op::wait;
      return args(1, 1) && seconds(w_[1], c.seconds);
    }
    if (op == "wait-frames") {
      c.op = Op::wait_frames;
      if (!args(1, 1)) return false;
      double n = 0;
      if (!number(w_[1], 0, kMaxScriptFrames, "a whole number of frames",
                  "frames are from 0 to " + std::to_string(kMaxScriptFrames), n))
        return false;
      // The number is read as a double, so "2.5" gets this far and has to be refused before the
      // cast.
      if (n != std::trunc(n)) {
        bad("'" + w_[1] + "' is not a whole number of frames");
        return false;
      }
      c.count = static_cast<int>(n);  // in range: checked above
      return true;
    }
    if (op == "wait-scene" || op == "wait-object") {
      c.op = op == "wait-scene" ? Op::wait_scene : Op::wait_object;
      if (!args(1, 2)) return false;
      c.name = w_[1];
      return w_.size() != 3 || seconds(w_[2], c.timeout);
    }
    if (op == "log") {
      c.op = Op::log;
      // Words are joined by single spaces, so wider gaps survive only inside quotes. A bare "log"
      // gives an empty message.
      for (std::size_t i = 1; i < w_.size(); ++i) c.name += (i > 1 ? " " : "") + w_[i];
      return true;
    }
    if (op == "quit") {
      c.op = Op::quit;
      return args(0, 0);
    }
    bad("unknown command '" + op + "'");
    return false;
  }

  ScriptRead& out_;
  std::string_view source_;
  std::size_t& errors_;
  int number_ = 0;
  std::vector<std::string> w_;
  ScriptCommand c_;
};

}  // namespace

// Errors found here name the source without a line, as they concern the whole text.
ScriptRead read_script(std::string_view text, std::string_view source) {
  ScriptRead out;
  if (text.size() > kMaxScriptBytes) {
    out.errors.push_back(std::string(source) + ": " + std::to_string(text.size()) + " bytes is more than a script may hold (" +
                         std::to_string(kMaxScriptBytes) + ")");
    return out;
  }
  std::size_t errors = 0;
  LineReader reader(out, source, errors);
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    reader.read(text.substr(pos, end - pos), ++number);
    pos = end + 1;
  }
  if (errors > kMaxErrors) out.errors.push_back(std::string(source) + ": and " + std::to_string(errors - kMaxErrors) + " more wrong lines");
  // Asked only when no line was wrong, as a script of nothing but wrong lines has its own errors.
  if (errors == 0 && out.commands.empty())
    out.errors.push_back(std::string(source) + ": holds nothing to play (no command, only blank lines and comments)");
  if (!out.errors.empty()) out.commands.clear();
  return out;
}

}  // namespace engine
