#pragma once
// The game's log: information, warning and error lines. Tests capture what was written.
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { info, warning, error };

void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);
void write(Level level, std::string_view message);

struct Line {
  Level level;
  std::string text;
};

// While one exists, every line written is also kept here (nested captures each see all lines).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  std::size_t count(Level level) const;
  // Lines of `level` that contain `fragment`.
  std::size_t count(Level level, std::string_view fragment) const;
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  friend void write(Level, std::string_view);
  std::vector<Line> lines_;
};

// Keeps lines below `level` off the console (tests and benchmarks keep it quiet).
void set_console_level(Level level);
void set_console_enabled(bool on);

}  // namespace engine::log
