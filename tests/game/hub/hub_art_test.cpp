// The hub's shared pictures are painted on first use: what they show must be what a fresh paint
// of the same badge or mission gives.
#include "content/hub/hub_art.h"

#include <gtest/gtest.h>

#include "game/hub/mission_board.h"
#include "game/hub/rank_ladder.h"

namespace {

TEST(HubArtTest, SharedBadgesAndPicturesEqualFreshOnes) {
  const auto& badges = content::hub::rank_badges();
  ASSERT_EQ(static_cast<int>(badges.size()), game::kRankCount);
  for (int r = 0; r < game::kRankCount; ++r) {
    const engine::ui::TextureRef fresh = content::hub::paint_rank_badge(r);
    ASSERT_EQ(badges[static_cast<std::size_t>(r)]->width(), fresh->width());
    ASSERT_EQ(badges[static_cast<std::size_t>(r)]->height(), fresh->height());
    EXPECT_EQ(badges[static_cast<std::size_t>(r)]->name, fresh->name);
    EXPECT_EQ(badges[static_cast<std::size_t>(r)]->pixels(), fresh->pixels()) << "rank " << r;
  }
  for (int m = 0; m < game::kMissionCount; ++m) {
    const engine::ui::TextureRef shared = content::hub::mission_picture(m);
    EXPECT_EQ(shared, content::hub::mission_picture(m)) << "one picture a mission, shared";
    EXPECT_EQ(shared->pixels(), content::hub::paint_mission_picture(m)->pixels()) << "mission " << m;
  }
  // Badges differ from rank to rank and pictures from mission to mission: the painters draw
  // what they are given, not one picture for all.
  EXPECT_NE(badges[0]->pixels(), badges[73]->pixels());
  EXPECT_NE(content::hub::mission_picture(0)->pixels(), content::hub::mission_picture(9)->pixels());
  // A mission number out of range is mission 0's, as the board's is.
  EXPECT_EQ(content::hub::mission_picture(99), content::hub::mission_picture(0));
}

}  // namespace
