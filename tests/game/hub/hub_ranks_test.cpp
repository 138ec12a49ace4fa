// The rank panel and stats page of the hub scene, from the saved profile.
#include <gtest/gtest.h>

#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/hub_fixture.h"

namespace hub_testing {
namespace {

TEST_F(HubTest, TheRankPanelShowsTheProfile) {
  skip_rewards();
  store_profile(0, 2, 230);
  open_hub();
  game::MenuMain& m = *menu();
  EXPECT_EQ(m.RankingText->text, "TRAINEE II");
  EXPECT_EQ(m.EXPText->text, "230/460");
  EXPECT_FLOAT_EQ(m.expbarFront->size().x, 48);
  EXPECT_FLOAT_EQ(m.expbarFront->size().y, 9.18f);
  EXPECT_EQ(m.RankIcon->texture, m.rank_icons[2]);
  EXPECT_EQ(m.PlayerStatsText->text, " Health: 100\n\n Hydration: 100\n\n Hunger: 100\n\n Rank: TRAINEE II\n\n EXP: 230");
}

TEST_F(HubTest, ARankPastTheLadderWearsTheTopBadgeAndTitle) {
  skip_rewards();
  store_profile(0, 80, 0);
  engine::log::Capture log;
  open_hub();
  game::MenuMain& m = *menu();
  EXPECT_EQ(m.RankIcon->texture, m.rank_icons.back());
  EXPECT_EQ(log.count(engine::log::Level::warning, "rank 80 has no badge"), 1u);
  // Past the top the title stays the top one's, on the rank panel and the stats page alike.
  EXPECT_EQ(m.RankingText->text, "REVENANT");
  EXPECT_NE(m.PlayerStatsText->text.find("Rank: REVENANT\n"), std::string::npos) << m.PlayerStatsText->text;
  // Titles of the board carry the rank all the same.
  const auto* w = m.all_missionPoints[static_cast<std::size_t>(m.list.front())]->get_component<game::whichMission>();
  EXPECT_NE(w->title_label()->text.find("Mission 80"), std::string::npos);
}

}  // namespace
}  // namespace hub_testing
