/*
 * Checks the hub's rank rules by calling free functions with plain values, with no scene or engine
 * set up. One rank number leads to a title, an experience counter, a bar width and a step to the
 * next rank, and the figures expected here agree with a threshold of 230 experience per rank, as
 * in 73 * 230 = 16790. The expected texts are exact, so a change of wording, spacing or rounding
 * fails here.
 */
#include "game/hub/rank_ladder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace game;

TEST(RankLadder, TitlesReadWordForWord) {
  struct Case {
    int rank;
    std::string_view title;
  };
  const Case cases[] = {
      {0, "TRAINEE I"},     {1, "TRAINEE I"},       {2, "TRAINEE II"},   {3, "TRAINEE III"},  {4, "ROOKIE"},
      {8, "ROOKIE IV"},     {9, "PRIVATE"},         {12, "PRIVATE III"}, {13, "SPECIALIST"},  {16, "SPECIALIST III"},
      {17, "CORPORAL I"},   {19, "CORPORAL III"},   {20, "SERGEANT"},    {21, "SERGEANT MS"}, {22, "LIEUTENANT"},
      {23, "LIEUTENANT II"}, {24, "LIEUTENANT III"}, {25, "LIEUTENANT IV"}, {26, "CAPTAIN"},  {27, "CAPTAIN II"},
      {28, "CAPTAIN III"},  {29, "MAJOR"},          {34, "MAJOR V"},     {35, "COLONEL"},     {40, "COLONEL V"},
      {41, "BRIGADIER"},    {44, "BRIGADIER III"},  {45, "GENERAL"},     {48, "GENERAL III"}, {49, "COMMANDER"},
      {50, "COMMANDER II"}, {51, "COMMANDER III"},  {52, "MERCENARY"},   {53, "MERCENARY II"}, {56, "MERCENARY V"},
      {57, "SPECIAL OPS"},  {60, "SPECIAL OPS III"}, {61, "BLACKLIST I"}, {64, "BLACKLIST IV"}, {65, "GHOST"},
      {66, "GHOST II"},     {67, "MAVEN"},          {69, "MAVEN II"},    {70, "SPECTER"},     {72, "SPECTER II"},
      {73, "REVENANT"},
  };
  for (const Case& c : cases) EXPECT_EQ(rank_title(c.rank), c.title) << "rank " << c.rank;
  // Only 0 and 1 share a title; "LIEUTENANT I" is no rank.
  std::set<std::string_view> distinct(kRankTitles.begin(), kRankTitles.end());
  // Ranks 0 to 73 are 74 ranks, and the one shared title leaves 73 different ones; a further
  // duplicate would lower the count.
  EXPECT_EQ(distinct.size(), 73u);
  EXPECT_EQ(distinct.count("LIEUTENANT I"), 0u);
}

TEST(RankLadder, PastTheTopTheTitleStaysTheTopOnesAndBelowItIsTheFirst) {
  for (int r : {74, 1000, 2147483647}) EXPECT_EQ(rank_title(r), "REVENANT") << r;
  // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
  // list needs elements of one type.
  for (int r : {-1, -2147483647 - 1}) EXPECT_EQ(rank_title(r), "TRAINEE I") << r;
}

TEST(RankLadder, CounterAndBar) {
  EXPECT_EQ(exp_counter_text(0, 1), "0/230");
  EXPECT_EQ(exp_counter_text(120, 2), "120/460");
  EXPECT_EQ(exp_threshold(73), 16790);
  EXPECT_FLOAT_EQ(exp_bar_width(0, 1), 0);
  // Half the threshold (230 of 460) gives 48, so a full bar is 96 wide and twice the threshold
  // gives 192.
  EXPECT_FLOAT_EQ(exp_bar_width(230, 2), 48);
  EXPECT_FLOAT_EQ(exp_bar_width(460, 1), 192);  // not clamped
  EXPECT_FLOAT_EQ(exp_bar_width(50, 0), 0);     // no threshold: an empty bar, not a division by 0
  // A rank whose threshold passes 32 bits still prints the real number.
  EXPECT_EQ(exp_counter_text(5, 2147483647), "5/493921238810");
}

TEST(RankLadder, StatsPage) {
  EXPECT_EQ(stats_page_text(100, 80.5f, 60, 4, 75),
            " Health: 100\n\n Hydration: 80.5\n\n Hunger: 60\n\n Rank: ROOKIE\n\n EXP: 75");
  EXPECT_EQ(short_number(72.5f), "72.5");
  // 0.1f has no exact binary form, so the text has to be the short one and not a longer expansion
  // such as 0.100000001.
  EXPECT_EQ(short_number(0.1f), "0.1");
  EXPECT_EQ(short_number(-3), "-3");
}

TEST(RankLadder, RankUpDropsTheExcess) {
  // The threshold of rank 3 is 690, so 711 ranks up and the 21 left over are lost. The 689 used
  // below is one short and changes nothing.
  const RankProgress p = apply_rank_up(3, 600 + 111);
  EXPECT_EQ(p.rank, 4);
  EXPECT_EQ(p.exp, 0);
  EXPECT_TRUE(p.ranked_up);
  const RankProgress q = apply_rank_up(3, 689);
  EXPECT_EQ(q.rank, 3);
  EXPECT_EQ(q.exp, 689);
}

}  // namespace
