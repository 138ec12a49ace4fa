/*
 * Checks that percentage_text puts the sign before the fill times 100, rounded to a whole number,
 * and gives the sign alone when that number is 0 or the fill is NaN.
 */
#include "game/scenes/percentage_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PercentageText, SignFirstThenTheWholeNumber) {
  struct Case {
    float fill;
    const char* want;
  } cases[] = {
      {0.0f, "%"},      {0.004f, "%"},   {0.006f, "%1"},   {0.5f, "%50"},  {0.9f, "%90"},
      {1.0f, "%100"},   {1.234f, "%123"}, {0.0749f, "%7"}, {-0.02f, "%-2"},
      {std::numeric_limits<float>::quiet_NaN(), "%"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::percentage_text(c.fill), c.want) << c.fill;
}

}  // namespace
