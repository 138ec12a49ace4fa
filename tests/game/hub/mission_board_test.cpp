/*
 * Checks the board rules on their own, with no scene loaded: titles, objectives, rewards, and
 * drawing, parsing, joining and listing boards. A board is a plain list of map indices that is
 * drawn from a random source, joined into a comma-separated string for storage and parsed back
 * piece by piece. Texts and rewards depend just on a mission number and a rank. Log captures count
 * the errors that bad pieces leave behind.
 */
#include "game/hub/mission_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/util/log.h"
#include "engine/util/random.h"

namespace {

using namespace game;

TEST(MissionBoard, TitlesCarryGradeRankAndCode) {
  EXPECT_EQ(*mission_title(0, 3), "Rank F \n Mission 3AC");
  EXPECT_EQ(*mission_title(15, 12), "Rank A \n Mission 12PR");
  EXPECT_EQ(one_line(*mission_title(0, 3)), "Rank F - Mission 3AC");
  // The two letters follow the mission number, the second one two places after the first: mission
  // 7 gives H and J, mission 15 gives P and R.
  const char* codes[] = {"AC", "BD", "CE", "DF", "EG", "FH", "GI", "HJ",
                         "IK", "JL", "KM", "LN", "MO", "NP", "OQ", "PR"};
  const char* grades = "FBCDEABABBFBACBA";
  for (int m = 0; m < kMissionCount; ++m) {
    EXPECT_EQ(mission_code(m), codes[m]);
    EXPECT_EQ(*mission_title(m, 1), std::string("Rank ") + grades[m] + " \n Mission 1" + codes[m]);
  }
  EXPECT_FALSE(mission_title(16, 1));
  EXPECT_FALSE(mission_title(-1, 1));
}

TEST(MissionBoard, ObjectivesScaleWithRank) {
  EXPECT_EQ(*objective_text(7, 12),
            "Take down 3 Zombie Dog(s) \n\nTake down 2 Zombie Runner(s) \n\nTake down 1 Zombie Walker(s) \n\nRewards:");
  EXPECT_EQ(*objective_text(10, 9), "Take down 1 Zombie Dog(s) \n\nRewards:");
  // Rank 10 is where this mission's count steps from one to two; the line above pins the last rank
  // before it.
  EXPECT_EQ(*objective_text(10, 10), "Take down 2 Zombie Dog(s) \n\nRewards:");
  EXPECT_EQ(*objective_text(5, 1), "Take down 1 Arms Dealer(s) \n\nRewards:");
  EXPECT_EQ(*objective_text(4, 1), "Take down 1 Zombie Runner(s) \n\nTake down 1 Zombie Crawler(s) \n\nRewards:");
  EXPECT_EQ(*objective_text(14, 30),
            "Take down 7 Zombie Soldier(s) \n\nTake down 4 Zombie Dog(s) \n\nRewards:");
  EXPECT_FALSE(objective_text(16, 1));
}

// The values fit (37 + mission) * rank for experience and (13 + mission) * rank for cash: mission
// 15 at rank 10 gives 52 * 10 = 520 and 28 * 10 = 280.
TEST(MissionBoard, RewardsScaleWithRank) {
  EXPECT_EQ(exp_reward(0, 1), 37);
  EXPECT_EQ(cash_reward(0, 1), 13);
  EXPECT_EQ(exp_reward(15, 10), 520);
  EXPECT_EQ(cash_reward(15, 10), 280);
  EXPECT_EQ(exp_reward(7, 12), 528);
  EXPECT_EQ(cash_reward(7, 12), 240);
  EXPECT_EQ(exp_reward(20, 2147483647), 2147483647);  // saturates instead of wrapping
}

TEST(MissionBoard, DrawsTwoToFourDistinctIndicesFromOneToFourteen) {
  std::set<std::size_t> sizes;
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    engine::Random random(seed);
    const std::vector<int> board = draw_board(random);
    sizes.insert(board.size());
    ASSERT_GE(board.size(), 2u);
    ASSERT_LE(board.size(), 4u);
    for (int v : board) {
      ASSERT_GE(v, 1);
      ASSERT_LE(v, 14);
      seen.insert(v);
    }
    std::vector<int> sorted = board;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << join_board(board);
  }
  // Four hundred seeds are enough to require that each allowed size turns up, so a draw stuck at
  // one size fails although every board is within limits.
  EXPECT_EQ(sizes, (std::set<std::size_t>{2, 3, 4}));
  EXPECT_EQ(seen.size(), 14u);
}

TEST(MissionBoard, StoredBoardsParsePieceByPiece) {
  engine::log::Capture log;
  EXPECT_EQ(parse_board("4, 7,x"), (std::vector<int>{4, 7}));
  EXPECT_EQ(log.count(engine::log::Level::error, "Value in string was not an int."), 1u);
  log.clear();
  EXPECT_EQ(parse_board("5,12,3"), (std::vector<int>{5, 12, 3}));
  EXPECT_EQ(parse_board(" +2 ,-1"), (std::vector<int>{2, -1}));
  EXPECT_EQ(log.count(engine::log::Level::error), 0u);
  EXPECT_EQ(parse_board(""), std::vector<int>{});
  EXPECT_EQ(parse_board("1,,2,99999999999,-"), (std::vector<int>{1, 2}));
  // Three of these four come from the line above: the empty piece between two commas, a number too
  // large for an int, and a minus sign without digits.
  EXPECT_EQ(log.count(engine::log::Level::error, "Value in string was not an int."), 4u);
  EXPECT_EQ(join_board({5, 12, 3}), "5,12,3");
}

TEST(MissionBoard, ListFollowsMapOrderAndRepeats) {
  const std::vector<std::string> titles{"A\nzero", "B\none", "C\ntwo"};
  // The board names 2 before 0, yet the list runs through the titles in order. Line breaks in a
  // title become dashes.
  EXPECT_EQ(mission_list_text(titles, {2, 0}), " 1. A-zero\n\n 2. C-two\n\n");
  // The repeat takes a number of its own, while 7 lies past the three titles and is left out
  // without using one up.
  EXPECT_EQ(mission_list_text(titles, {1, 1, 7}), " 1. B-one\n\n 2. B-one\n\n");
  EXPECT_EQ(mission_list_text(titles, {}), "");
}

}  // namespace
