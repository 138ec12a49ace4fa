/*
 * Writes and checks the stored day of the daily reward; the check parses the text, steps to the
 * following midnight and compares that with the current time.
 */
#include "game/hub/login_rewards.h"

namespace game {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int days_in(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 31;
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

std::string two_digits(int v) { return v < 10 && v >= 0 ? "0" + std::to_string(v) : std::to_string(v); }

}  // namespace

std::string reward_date_text(const engine::DateTime& now) {
  return std::to_string(now.year) + "-" + two_digits(now.month) + "-" + two_digits(now.day);
}

engine::DateTime next_midnight(const engine::DateTime& date) {
  engine::DateTime d = date.date();
  // 2024-02-28 becomes the 29th, because that year is leap; 2023-12-31 overflows both day and
  // month and becomes 2024-01-01.
  if (++d.day > days_in(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

DateCheck check_reward_date(std::string_view stored, const engine::DateTime& now) {
  const std::optional<engine::DateTime> day = engine::parse_date_exact(stored, kRewardDatePattern);
  if (!day) return DateCheck::unreadable;
  // The comparison is strict: exactly at midnight the reward is not yet due.
  return now > next_midnight(*day) ? DateCheck::due : DateCheck::not_due;
}

}  // namespace game
