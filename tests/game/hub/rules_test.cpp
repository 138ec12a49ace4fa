// The date test of the daily reward and the store's price labels.
#include <gtest/gtest.h>

#include "game/hub/login_rewards.h"
#include "game/hub/store_rules.h"

namespace {

using engine::DateTime;
using namespace game;

TEST(DailyRewardDate, DueFromJustAfterTheNextMidnight) {
  struct Case {
    const char* stored;
    DateTime now;
    DateCheck expected;
  };
  // The unreadable rows are paired with a moment in 2030, so a reader that let such a text through
  // as a past date would answer due and fail. They cover one-digit fields, a zero month and day,
  // an empty text and a trailing space.
  const Case cases[] = {
      {"2024-05-07", {2024, 5, 7, 23, 59, 0}, DateCheck::not_due},
      {"2024-05-07", {2024, 5, 8, 0, 0, 0}, DateCheck::not_due},  // exactly midnight is not later
      {"2024-05-07", {2024, 5, 8, 0, 1, 0}, DateCheck::due},
      {"2024-02-28", {2024, 2, 29, 0, 0, 1}, DateCheck::due},     // leap day
      {"2023-12-31", {2024, 1, 1, 0, 0, 1}, DateCheck::due},      // across the year
      {"2024-05-09", {2024, 5, 8, 12, 0, 0}, DateCheck::not_due},  // a date still to come
      {"2024-5-7", {2030, 1, 1, 0, 0, 0}, DateCheck::unreadable},
      {"0000-00-00", {2030, 1, 1, 0, 0, 0}, DateCheck::unreadable},
      {"", {2030, 1, 1, 0, 0, 0}, DateCheck::unreadable},
      {"2024-05-07 ", {2030, 1, 1, 0, 0, 0}, DateCheck::unreadable},
  };
  for (const Case& c : cases) EXPECT_EQ(check_reward_date(c.stored, c.now), c.expected) << c.stored;
}

// The zero padding matters because check_reward_date refuses "2024-5-7": a date written without it
// could not be read back.
TEST(DailyRewardDate, StoredWithTwoDigitMonthAndDay) {
  EXPECT_EQ(reward_date_text({2024, 1, 5, 23, 59, 0}), "2024-01-05");
  EXPECT_EQ(reward_date_text({2024, 12, 25, 0, 0, 0}), "2024-12-25");
}

TEST(StoreRules, PricesReadBackFromLabels) {
  EXPECT_EQ(read_price("$25"), 25);
  EXPECT_EQ(read_price("$0"), 0);
  EXPECT_EQ(read_price(" $ 350 "), 350);
  EXPECT_EQ(read_price("$$5"), std::nullopt);  // only the last "$" goes
  // A sign without digits gives no value at all, which keeps it apart from the real price 0 of
  // "$0".
  EXPECT_EQ(read_price("$"), std::nullopt);
  EXPECT_EQ(read_price("$1.5"), std::nullopt);
  EXPECT_EQ(read_price("free"), std::nullopt);
  EXPECT_EQ(money_text(0), "$0");
  // Thousands get no separator, so the label stays a sign followed by digits.
  EXPECT_EQ(money_text(1250), "$1250");
}

}  // namespace
