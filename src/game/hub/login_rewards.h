#pragma once
// The hub's two money pop-ups as rules: a welcome package of $400, offered at every visit until
// it is taken, and a daily reward of $200, offered once per local calendar day after the welcome
// package has been taken. The date of the last daily reward is stored as "yyyy-MM-dd".
#include <optional>
#include <string>
#include <string_view>

#include "engine/util/clock.h"

namespace game {

inline constexpr int kWelcomeGiftMoney = 400;
inline constexpr int kDailyRewardMoney = 200;
inline constexpr std::string_view kRewardDatePattern = "yyyy-MM-dd";

// The stored form of a date: year, "-", month and day each padded to two digits (2024-01-05).
std::string reward_date_text(const engine::DateTime& now);

// The calendar day after `date`, at midnight.
engine::DateTime next_midnight(const engine::DateTime& date);

enum class DateCheck {
  due,           // the stored day has passed: the reward is offered
  not_due,       // taken today (or the stored day is still to come)
  unreadable,    // the stored text is not a "yyyy-MM-dd" date
};
// Whether `now` is later than midnight at the end of the stored day.
DateCheck check_reward_date(std::string_view stored, const engine::DateTime& now);

}  // namespace game
