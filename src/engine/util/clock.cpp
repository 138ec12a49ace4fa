/*
 * Reads the machine's local time and converts dates to and from text. Formatting and parsing both
 * walk the pattern from left to right and look up fields in one table, so they agree on tokens and
 * widths; whatever is not a token stands for itself.
 */
#include "engine/util/clock.h"

#include <ctime>

namespace engine {

DateTime SystemClock::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The C library counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {

struct Field {
  std::string_view token;
  int width;
  int DateTime::*member;
};
constexpr Field kFields[] = {
    {"yyyy", 4, &DateTime::year}, {"MM", 2, &DateTime::month},  {"dd", 2, &DateTime::day},
    {"HH", 2, &DateTime::hour},   {"mm", 2, &DateTime::minute}, {"ss", 2, &DateTime::second},
};

// Case matters: MM is the month and mm the minute.
const Field* field_at(std::string_view pattern, std::size_t i) {
  for (const auto& f : kFields)
    if (pattern.substr(i, f.token.size()) == f.token) return &f;
  return nullptr;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// `m` must be 1 to 12, which the parser checks first.
int days_in(int y, int m) {
  static constexpr int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : d[m - 1];
}

}  // namespace

std::string format_date(const DateTime& t, std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (const Field* f = field_at(pattern, i)) {
      std::string v = std::to_string(t.*(f->member));
      while (static_cast<int>(v.size()) < f->width) v.insert(v.begin(), '0');
      // Padded but never cut: month 3 under MM gives "03".
      out += v;
      i += f->token.size();
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::optional<DateTime> parse_date_exact(std::string_view text, std::string_view pattern) {
  DateTime t{};
  // Fields absent from the pattern keep valid defaults, so "07:30" under "HH:mm" gives 07:30 on 1
  // January of year 1.
  t.year = 1;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    if (const Field* f = field_at(pattern, i)) {
      if (at + f->width > text.size()) return std::nullopt;
      int v = 0;
      for (int k = 0; k < f->width; ++k) {
        const char c = text[at + k];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
      }
      t.*(f->member) = v;
      at += f->width;
      i += f->token.size();
    } else {
      if (at >= text.size() || text[at] != pattern[i]) return std::nullopt;
      ++at;
      ++i;
    }
  }
  // Text left over after the pattern fails the parse.
  if (at != text.size()) return std::nullopt;
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in(t.year, t.month)) return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

}  // namespace engine
