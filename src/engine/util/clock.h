#pragma once
// The local date and time, replaceable in tests, and exact-pattern date text.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
  // Date only, for comparing calendar days.
  DateTime date() const { return {year, month, day, 0, 0, 0}; }
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

// A clock that says what a test tells it.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime t = {}) : t_(t) {}
  void set(DateTime t) { t_ = t; }
  DateTime now() const override { return t_; }

 private:
  DateTime t_;
};

// Formats with a pattern of yyyy, MM, dd, HH, mm, ss and literal characters.
std::string format_date(const DateTime& t, std::string_view pattern);
// Parses text that matches the pattern exactly (every field at its full width, no extra
// characters, a real calendar date); nothing otherwise.
std::optional<DateTime> parse_date_exact(std::string_view text, std::string_view pattern);

}  // namespace engine
