/*
 * Checks the rules of a mission as plain functions, with no scene opened. A rank gives the size of
 * each group, the mission's lines turn those sizes into six counters indexed by kind, and the
 * counters become the numbered objective text. Rewards, stat texts, tags and the fallback for a
 * bad mission number are checked beside that chain. The last test holds the hub's board to the
 * same results for every mission, so the two cannot drift apart unnoticed.
 */
#include "game/mission/mission_rules.h"

#include <gtest/gtest.h>

#include "engine/util/log.h"

namespace gm = game::mission;
using gm::Kind;

// The sizes fit 1 + rank / step in whole numbers, with steps of 5, 10 and 15 for A, B and C, so
// rank 30 gives 7, 4 and 3.
TEST(MissionRules, GroupSizesStepAtTheirRanks) {
  struct Case {
    gm::Group g;
    int rank, size;
  } cases[] = {{gm::Group::A, 4, 1},  {gm::Group::A, 5, 2},  {gm::Group::B, 9, 1},
               {gm::Group::B, 10, 2}, {gm::Group::C, 14, 1}, {gm::Group::C, 15, 2},
               {gm::Group::A, 30, 7}, {gm::Group::B, 30, 4}, {gm::Group::C, 30, 3}};
  for (auto c : cases) EXPECT_EQ(gm::group_size(c.g, c.rank), c.size) << "rank " << c.rank;
}

TEST(MissionRules, CountersFollowTheMissionTable) {
  // Mission 10 is the single-line mission counted by B; mission 7 has all three groups.
  auto m10 = gm::mission_counters(10, 12);
  EXPECT_EQ(m10, (gm::Counters{0, 0, 0, 2, 0, 0}));
  auto m7 = gm::mission_counters(7, 30);
  // Walkers go by C, dogs by A and runners by B here, which at rank 30 are 3, 7 and 4.
  EXPECT_EQ(m7, (gm::Counters{3, 0, 0, 7, 0, 4}));
  auto m12 = gm::mission_counters(12, 12);
  EXPECT_EQ(m12, (gm::Counters{1, 0, 0, 3, 2, 0}));
  EXPECT_TRUE(gm::mission_lines(16).empty());
  EXPECT_TRUE(gm::mission_lines(-1).empty());
}

// The figures fit (37 + mission) * rank for experience and (13 + mission) * rank for cash, so
// mission 15 at rank 10 pays 520 and 280.
TEST(MissionRules, Rewards) {
  EXPECT_EQ(gm::exp_reward(7, 1), 44);
  EXPECT_EQ(gm::cash_reward(7, 1), 20);
  EXPECT_EQ(gm::exp_reward(15, 10), 520);
  EXPECT_EQ(gm::cash_reward(15, 10), 280);
  EXPECT_EQ(gm::exp_reward(15, 2'000'000'000), 2147483647);  // saturates, never wraps
}

TEST(MissionRules, ObjectiveListJoinsNumberedLines) {
  gm::Counters c{2, 1, 0, 0, 0, 0};
  EXPECT_EQ(gm::objective_list(1, c),
            "1. Take down 2 Zombie Walker(s) \n2. Take down 1 Zombie Crawler(s) \n");
  // A negative count is printed as it stands, and numbering follows the mission's lines, not the
  // counter's index.
  gm::Counters d{-1, 0, 0, 0, 0, 3};
  EXPECT_EQ(gm::objective_list(2, d),
            "1. Take down -1 Zombie Walker(s) \n2. Take down 3 Zombie Runner(s) \n");
}

TEST(MissionRules, StatsTextsDifferOnlyInTheLeadingSpaces) {
  const std::string tail = "Health: 90\n\n  Hydratation: -1\n\n  Satiety: 40\n\n  Rank: ROOKIE\n\n  EXP: 12\n\n  ";
  EXPECT_EQ(gm::play_stats_text(90, -1, 40, "ROOKIE", 12), " " + tail);
  EXPECT_EQ(gm::end_stats_text(90, -1, 40, "ROOKIE", 12), "  " + tail);
  EXPECT_EQ(gm::stamina_readout(-1), "Stamina: 0");
  EXPECT_EQ(gm::hunger_readout(-3), "Hunger: 0");
  // Health keeps its negative value, while the stamina and hunger readouts stop at 0.
  EXPECT_EQ(gm::health_readout(-4), "Health: -4");
}

TEST(MissionRules, OutOfRangeMissionNumberFallsBackToZero) {
  engine::log::Capture logs;
  EXPECT_EQ(gm::usable_mission_number(15), 15);
  EXPECT_EQ(logs.count(engine::log::Level::warning), 0u);
  EXPECT_EQ(gm::usable_mission_number(16), 0);
  EXPECT_EQ(gm::usable_mission_number(-7), 0);
  EXPECT_EQ(logs.count(engine::log::Level::warning), 2u);
}

TEST(MissionRules, TagsNameTheirKinds) {
  EXPECT_EQ(gm::kind_of_tag("zombiedog"), Kind::dog);
  EXPECT_EQ(gm::kind_of_tag("armsdealer"), Kind::arms_dealer);
  EXPECT_FALSE(gm::kind_of_tag("Player").has_value());
}

#include "game/hub/mission_board.h"

// The board offers what the mission then asks for: both read one table of missions.
TEST(MissionRules, TheBoardAndTheMissionAgree) {
  // The ranks lie on both sides of every step in group size, so a shifted boundary on either side
  // shows up.
  for (int m = 0; m < gm::kMissionCount; ++m)
    for (int rank : {1, 4, 5, 9, 10, 14, 15, 30, 73}) {
      const auto objectives = game::mission_objectives(m, rank);
      const auto lines = gm::mission_lines(m);
      ASSERT_EQ(objectives.size(), lines.size()) << "mission " << m;
      const gm::Counters c = gm::mission_counters(m, rank);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // The kinds are compared as integers, so both enums must keep the same order.
        EXPECT_EQ(static_cast<int>(objectives[i].kind), static_cast<int>(lines[i].kind)) << m;
        EXPECT_EQ(objectives[i].count, c[static_cast<int>(lines[i].kind)]) << m << " rank " << rank;
      }
      EXPECT_EQ(game::exp_reward(m, rank), gm::exp_reward(m, rank));
      EXPECT_EQ(game::cash_reward(m, rank), gm::cash_reward(m, rank));
    }
}
