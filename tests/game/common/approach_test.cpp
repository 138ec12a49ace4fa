#include "game/common/approach.h"

#include <gtest/gtest.h>

namespace {

TEST(Approach, MovesByTheFractionAndNeverOvershoots) {
  EXPECT_FLOAT_EQ(game::approach(0, 1, 0.1f), 0.1f);
  EXPECT_FLOAT_EQ(game::approach(1, 0, 0.25f), 0.75f);
  EXPECT_FLOAT_EQ(game::approach(0.2f, 1, 5.0f), 1.0f);  // a long frame lands on the target
  EXPECT_FLOAT_EQ(game::approach(0.2f, 1, -1.0f), 0.2f);
}

}  // namespace
