#include <gtest/gtest.h>

#include "game/ads/adverts_code.h"
#include "support/ads_fixture.h"

namespace ads_testing {
namespace {

using game::advertsCode;
using game::AdsController;

class AdvertsCodeTest : public AdsTest {
 protected:
  // A trigger on its own object, disabled until a test enables it (as the hub's copy is).
  advertsCode& place_trigger(bool enabled) {
    auto& t = scene().create_object("StoreMenu").add_component<advertsCode>();
    t.set_enabled(enabled);
    return t;
  }
  int shown() { return network().show_count(AdFormat::interstitial); }
  // Closes the interstitial on screen and waits for the next one to load.
  void close_and_reload(AdsController& c) {
    network().close_full_screen();
    ASSERT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
  }
};

TEST_F(AdvertsCodeTest, TheFirstEnabledFrameAsksOnceAndLogsOnce) {
  engine::log::Capture log;
  AdsController& c = ready_controller();
  advertsCode& a = place_trigger(true);
  advertsCode& b = place_trigger(true);
  frames(1);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(log.count(engine::log::Level::info, "ads loaded"), 1u);
  auto& flags = engine_.system<game::AdvertsRunFlags>();
  EXPECT_TRUE(flags.load_ads_once && flags.show_ads_once && flags.one_ad);
  close_and_reload(c);
  frames(10);
  EXPECT_EQ(shown(), 1);  // neither copy asks again on its own
  (void)a;
  (void)b;
}

TEST_F(AdvertsCodeTest, TheOneTimeAskIsLostWhenNothingHasLoaded) {
  AdsController& c = place_controller();
  place_trigger(true);
  frames(1);  // the one-time ask happens now, with nothing loaded
  consent().answer_dialog(ConsentState::Personalized);
  ASSERT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
  frames(10);
  EXPECT_EQ(shown(), 0);
}

TEST_F(AdvertsCodeTest, TwoGameOversAskTwice) {
  AdsController& c = ready_controller();
  advertsCode& mission = place_trigger(true);
  frames(1);  // the one-time ask
  close_and_reload(c);

  mission.game_over_showads();
  frames(1);
  EXPECT_EQ(shown(), 2);
  EXPECT_FALSE(mission.gameover_request_show_ads);
  close_and_reload(c);

  mission.game_over_showads();
  frames(1);
  EXPECT_EQ(shown(), 3);
}

TEST_F(AdvertsCodeTest, WithAdsOffNothingIsShownAndNothingRemembered) {
  AdsController& c = ready_controller();
  engine_.prefs().set_string("AdsEnabled", "No");
  advertsCode& mission = place_trigger(true);
  mission.game_over_showads();
  frames(1);
  EXPECT_EQ(shown(), 0);
  EXPECT_FALSE(mission.gameover_request_show_ads);
  engine_.prefs().set_string("AdsEnabled", "Yes");
  frames(10);
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(c.IsInterstitialLoaded());
}

TEST_F(AdvertsCodeTest, ARequestOnADisabledCopyIsServedWhenItIsNextEnabled) {
  AdsController& c = ready_controller();
  advertsCode& hub = place_trigger(true);
  frames(1);
  close_and_reload(c);
  hub.set_enabled(false);

  hub.game_over_showads();
  frames(10);
  EXPECT_EQ(shown(), 1);
  EXPECT_TRUE(hub.gameover_request_show_ads);
  hub.set_enabled(true);
  frames(1);
  EXPECT_EQ(shown(), 2);
}

TEST_F(AdvertsCodeTest, TheFirstAskMayComeFromAnyCopyInAnyScene) {
  AdsController& c = ready_controller();
  advertsCode& hub = place_trigger(false);
  frames(5);
  EXPECT_EQ(shown(), 0);  // a disabled copy does nothing
  hub.set_enabled(true);  // the player opens the world map
  frames(1);
  EXPECT_EQ(shown(), 1);
  close_and_reload(c);

  // The next scene's copy does not ask again: the flags belong to the app run.
  engine_.scene_table().add(2, "Mission", [](engine::Scene& s) { s.create_object("Mission").add_component<advertsCode>(); });
  ASSERT_TRUE(engine_.load_scene(2));
  frames(5);
  EXPECT_EQ(shown(), 1);
}

TEST_F(AdvertsCodeTest, AskingWithoutAControllerCreatesOne) {
  place_trigger(true);
  frames(1);
  ASSERT_NE(AdsController::registered(engine_), nullptr);
  EXPECT_EQ(AdsController::registered(engine_)->object().name, "AdsController");
}

}  // namespace
}  // namespace ads_testing
