// The welcome package and the daily reward across hub visits, with a fixed clock.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/hub_fixture.h"

namespace hub_testing {
namespace {

using engine::DateTime;

class RewardsTest : public HubTest {
 protected:
  // The clock is set before the hub opens because the offer is decided from the date during the
  // visit's start.
  void visit_at(DateTime now) {
    clock_->set(now);
    open_hub();
  }
  bool offered_welcome() { return menu()->PopUp_active; }
  bool offered_daily() { return menu()->DailyLogin_active; }
};

TEST_F(RewardsTest, TheWelcomeGiftWaitsForTheCoverThenComesFirst) {
  // The scene is opened directly and stepped frame by frame, as the test has to look at the hub
  // while the cover is still up.
  engine_.open_scene(kHub);
  frames(3);  // the profile is loaded, the hub is still covered
  ASSERT_GE(sli()->is_weaponManager_loaded, 1);
  EXPECT_FALSE(menu()->PopUp_active);
  EXPECT_FALSE(prefs().has_key("welcome_gift"));
  frames(30);
  EXPECT_TRUE(offered_welcome());
  // The key is absent before the offer, 0 once offered and 1 once accepted, so a gift left untaken
  // can be told from one already paid.
  EXPECT_EQ(prefs().get_int("welcome_gift", -1), 0);
  EXPECT_FALSE(offered_daily());
  auto* group = menu()->PopUp->get_component<engine::ui::CanvasGroup>();
  EXPECT_TRUE(group->interactable && group->blocks_raycasts);
  frames(60);
  EXPECT_GT(group->alpha, 0.95f);

  ASSERT_TRUE(tap("AcceptWelcome"));
  EXPECT_FALSE(offered_welcome());
  EXPECT_EQ(menu()->money, 400);
  EXPECT_EQ(menu()->moneyui->text, "$400");
  EXPECT_EQ(prefs().get_int("welcome_gift"), 1);
  EXPECT_EQ(player_file()["money"], 400);  // saved at once
  frames(30);
  EXPECT_FALSE(offered_daily());  // never in the visit that took the welcome package

  // Not taken: the next visit offers it again.
  prefs().set_int("welcome_gift", 0);
  open_hub();
  EXPECT_TRUE(offered_welcome());
}

TEST_F(RewardsTest, TheDailyRewardOncePerCalendarDay) {
  // Marking the welcome gift as taken clears the way, since a visit that offers it does not offer
  // the daily reward.
  prefs().set_int("welcome_gift", 1);
  visit_at({2024, 5, 7, 23, 59, 0});
  EXPECT_FALSE(offered_welcome());
  ASSERT_TRUE(offered_daily());  // no reward taken yet
  ASSERT_TRUE(tap("AcceptDaily"));
  EXPECT_EQ(menu()->money, 200);
  EXPECT_EQ(player_file()["money"], 200);
  EXPECT_EQ(prefs().get_string("LastDateSpun"), "2024-05-07");

  // Fifty seconds later the date is still the same, so nothing is offered.
  visit_at({2024, 5, 7, 23, 59, 50});
  EXPECT_FALSE(offered_daily());
  // Just forty seconds on, the date has changed and the reward is back: calendar dates are
  // compared, not elapsed hours.
  visit_at({2024, 5, 8, 0, 0, 30});  // just after midnight
  ASSERT_TRUE(offered_daily());
  clock_->set({2024, 5, 8, 0, 1, 0});
  ASSERT_TRUE(tap("AcceptDaily"));
  EXPECT_EQ(menu()->money, 400);

  // Almost a full day after the last reward the date is still the 8th; two seconds later it is the
  // 9th.
  visit_at({2024, 5, 8, 23, 59, 59});
  EXPECT_FALSE(offered_daily());
  visit_at({2024, 5, 9, 0, 0, 1});
  EXPECT_TRUE(offered_daily());
}

TEST_F(RewardsTest, TheStoredDateHasTwoDigitMonthAndDay) {
  prefs().set_int("welcome_gift", 1);
  visit_at({2024, 1, 5, 9, 0, 0});
  ASSERT_TRUE(tap("AcceptDaily"));
  EXPECT_EQ(prefs().get_string("LastDateSpun"), "2024-01-05");
}

TEST_F(RewardsTest, AnUnreadableDateOffersTheReward) {
  prefs().set_int("welcome_gift", 1);
  // This names the same day as the clock, but without two-digit fields it cannot be read. The
  // reward is then offered rather than withheld, with a warning that quotes the text.
  prefs().set_string("LastDateSpun", "2024-5-7");
  engine::log::Capture log;
  visit_at({2024, 5, 7, 12, 0, 0});
  EXPECT_TRUE(offered_daily());
  EXPECT_EQ(log.count(engine::log::Level::warning, "2024-5-7"), 1u);
}

TEST_F(RewardsTest, RewardsSurviveLeavingAtOnce) {
  engine_.open_scene(kHub);
  frames(30);
  ASSERT_TRUE(tap("AcceptWelcome"));
  engine_.open_scene(kHub);  // left straight away
  frames(30);
  // The second visit loads its money from the profile, so 400 means the gift was saved when
  // accepted and not on leaving.
  EXPECT_EQ(menu()->money, 400);
}

}  // namespace
}  // namespace hub_testing
