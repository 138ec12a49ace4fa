// The visible part of the ads network and consent service stand-ins, played through scripted taps.
#include "services/ads/ads_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/script_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/ads_fixture.h"
#include "services/consent/consent_dialog.h"

namespace ads_testing {
namespace {

using game::AdsController;
using services::AdsPanels;
using services::ConsentDialog;

// Drives the adverts and the consent dialog as a player would: text and positions are read from
// live scene objects, and buttons are pressed by scripted taps instead of calls into the network
// or consent service.
class AdsPanelsTest : public AdsTest {
 protected:
  AdsPanels& panels() { return engine_.system<AdsPanels>(); }

  // Plays a script to its end; false when it failed or ran out of frames.
  bool play(const std::string& script) {
    // The loop steps one frame at a time and stops as soon as the script ends, so a short script
    // costs few frames. Both final checks are needed: a script still running after 600 frames has
    // not failed, and a failed one may count as finished.
    auto& player = engine_.system<engine::ScriptPlayer>();
    if (!player.load_text(script)) return false;
    for (int i = 0; i < 600 && !player.finished(); ++i) frames(1);
    return player.finished() && !player.failed();
  }

  // A missing object or Text component gives a marker string with the name in it, so the
  // comparison fails with a readable message instead of dereferencing null.
  std::string text_of(const engine::SceneObject& root, const std::string& name) {
    const engine::SceneObject* o = root.find_descendant(name);
    const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : "<no text '" + name + "'>";
  }

  // One point near a corner stands for the whole screen. Whatever the UI system finds at (5, 5)
  // must be the panel itself or something inside it, so a panel that leaves the corner open, or
  // lies under another one there, fails.
  bool covers_screen(const engine::SceneObject& root) {
    const engine::SceneObject* hit = engine_.system<engine::ui::UiSystem>().hit_test({5, 5});
    return hit && (hit == &root || hit->is_descendant_of(root));
  }
};

TEST_F(AdsPanelsTest, AnInterstitialIsAMarkedFullScreenPanelWhoseCloseLoadsTheNext) {
  AdsController& c = ready_controller();
  EXPECT_EQ(panels().full_screen_panel(), nullptr);
  c.ShowInterstitial();
  frames(1);
  engine::SceneObject* panel = panels().full_screen_panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(text_of(*panel, "AdLabel"), "Ad");
  EXPECT_EQ(text_of(*panel, "AdKind"), "Interstitial advert");
  EXPECT_TRUE(covers_screen(*panel));
  EXPECT_GT(panel->get_component<engine::ui::Canvas>()->sort_order, 1000);

  // The advert outlives a change of scene, as the controller does.
  engine_.load_scene("Other");
  frames(1);
  // Comparing pointers shows that the same panel lived on, not that a new one was built in the new
  // scene.
  ASSERT_EQ(panels().full_screen_panel(), panel);

  ASSERT_TRUE(play("tap AdClose\n"));
  EXPECT_FALSE(network().full_screen());
  // The count of 2 is the interstitial that was loaded before the show plus the one requested
  // after the close. The old panel pointer must not be used from here on, since its object is
  // gone.
  EXPECT_TRUE(frames_until([&] { return network().request_count(AdFormat::interstitial) == 2; }, 3));
  EXPECT_EQ(panels().full_screen_panel(), nullptr);
  EXPECT_EQ(engine_.find("AdClose"), nullptr);
  EXPECT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
}

// The reward comes only once the countdown on the panel has run out; closing before gives none.
TEST_F(AdsPanelsTest, ARewardedPanelCountsDownToItsReward) {
  AdsController& c = ready_controller();
  struct Case {
    double watch_seconds;
    bool rewarded;
  };
  // The countdown is 2 s, so 0.5 s falls short of it and 2.2 s passes it. The unrewarded case
  // comes first because both share one controller: a rewardedAdWatched left true by the other case
  // cannot upset it.
  for (Case k : {Case{0.5, false}, Case{2.2, true}}) {
    SCOPED_TRACE(k.watch_seconds);
    // An advert is spent once shown, so each pass has to request and await its own.
    c.RequestRewardedAd();
    ASSERT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
    // A list records how often the callback ran as well as what it said. The comparison at the end
    // of the pass fails if it ran twice or not at all.
    std::vector<bool> told;
    c.ShowRewardedAd([&](bool earned) { told.push_back(earned); });
    frames(1);
    engine::SceneObject* panel = panels().full_screen_panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(text_of(*panel, "AdKind"), "Rewarded advert");
    EXPECT_EQ(text_of(*panel, "AdRewardText"), "Reward in 2 s");  // 2 s in these tests
    seconds(k.watch_seconds);
    // Checked while the panel is still open: the reward is earned when the countdown ends, not
    // when the player closes the advert.
    EXPECT_EQ(c.rewardedAdWatched, k.rewarded);
    // rfind with position 0 tests for a prefix. Comparing the result with k.rewarded also makes
    // sure that the short watch does not show the text.
    EXPECT_EQ(text_of(*panel, "AdRewardText").rfind("Reward earned", 0) == 0, k.rewarded);
    ASSERT_TRUE(play("tap AdClose\n"));
    frames(1);
    EXPECT_EQ(told, std::vector<bool>{k.rewarded});
  }
}

TEST_F(AdsPanelsTest, TheConsentDialogsButtonsGiveTheirAnswers) {
  // Uses place_controller, not ready_controller, because the consent question must still be open
  // for the dialog to be found.
  AdsController& c = place_controller();
  frames(2);
  engine::SceneObject* dialog = engine_.system<ConsentDialog>().dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(text_of(*dialog, "PrivacyPolicy"), "Privacy policy: https://example.org/privacy");
  EXPECT_TRUE(covers_screen(*dialog));

  ASSERT_TRUE(play("tap ConsentNonPersonalized\n"));
  ASSERT_TRUE(frames_until([&] { return !network().requests().empty(); }));
  // The answer travels to the network as the "npa" extra: "1" after the non-personalized button,
  // and "0" after the personalized one further down.
  EXPECT_EQ(last_request().request.extra("npa"), "1");
  EXPECT_EQ(engine_.system<ConsentDialog>().dialog(), nullptr);

  // Asked again, the player changes their mind.
  c.UpdateGDPRConsentState();
  ASSERT_TRUE(play("tap ConsentPersonalized\n"));
  // Changing the answer leads to a second interstitial request, so the wait is for a count of 2.
  // Looking at the last request any earlier would read the one carrying the first answer.
  ASSERT_TRUE(frames_until([&] { return network().request_count(AdFormat::interstitial) == 2; }));
  EXPECT_EQ(last_request().request.extra("npa"), "0");
  EXPECT_EQ(engine_.prefs().get_int("ConsentState"), 1);
}

TEST_F(AdsPanelsTest, ABannerAtPositionNineIsAStripAtTheBottomOfTheCanvas) {
  AdsController& c = ready_controller();
  struct Case {
    game::BannerSize size;
    engine::ui::Rect expected;  // screen pixels, y up
  };
  // On a canvas 1280 wide, a 320-wide banner is centred at x = (1280 - 320) / 2 = 480, while the
  // smart banner spans the full width from x = 0. With y pointing up, the bottom edge is y = 0.
  for (Case k :
       {Case{game::BannerSize::Banner, {480, 0, 320, 50}}, Case{game::BannerSize::SmartBanner, {0, 0, 1280, 50}}}) {
    SCOPED_TRACE(static_cast<int>(k.size));
    // The size has to be set before the position changes, because it is that call which replaces
    // the banner and the new one takes its size from this field.
    c.bannerSize = k.size;
    c.ChangeBannerPosition(static_cast<game::BannerPosition>(9));
    frames(1);  // the previous banner goes at once, its replacement shows once loaded
    EXPECT_TRUE(panels().banner_strips().empty());
    ASSERT_TRUE(frames_until([&] { return panels().banner_strips().size() == 1; }));
    const engine::ui::Rect r = panels().banner_strips()[0]->get_component<engine::ui::RectTransform>()->screen_rect();
    EXPECT_NEAR(r.x, k.expected.x, 0.01f);
    EXPECT_NEAR(r.y, k.expected.y, 0.01f);
    EXPECT_NEAR(r.width, k.expected.width, 0.01f);
    EXPECT_NEAR(r.height, k.expected.height, 0.01f);
  }
  c.HideBanner();
  frames(1);
  EXPECT_TRUE(panels().banner_strips().empty());
  // Looks in the scene as well as in the panel list, so a strip that was dropped from the list but
  // left on screen would be noticed.
  EXPECT_EQ(engine_.find("AdBanner"), nullptr);
}

// Every advert is the game's own and stays plainly an advert: the full-screen ones (both kinds)
// and a banner of each shape carry the "Ad" mark over the game's picture, name and line; the
// full-screen ones keep their close control on top, in reach.
TEST_F(AdsPanelsTest, AHouseAdvertShowsTheGameAndKeepsItsMarkAndCloseControl) {
  AdsController& c = ready_controller();
  // A fatal ASSERT inside this lambda leaves only the lambda, and the test carries on after the
  // call. It also requires the lambda to return void.
  auto shows_the_game = [&](const engine::SceneObject& root) {
    EXPECT_EQ(text_of(root, "AdLabel"), "Ad");
    const engine::SceneObject* tag = root.find_descendant("AdMark");
    ASSERT_NE(tag, nullptr);
    // Being present is not enough: the mark would be invisible if it or one of its parents were
    // inactive.
    EXPECT_TRUE(tag->active_in_hierarchy());
    EXPECT_EQ(text_of(root, "AdTitle"), "REVENANT");
    EXPECT_EQ(text_of(root, "AdLine"), "Hold the street. Play Revenant.");
    const engine::SceneObject* pic = root.find_descendant("AdPicture");
    ASSERT_NE(pic, nullptr);
    const auto* raw = pic->get_component<engine::ui::RawImage>();
    ASSERT_TRUE(raw && raw->texture);
    EXPECT_GT(raw->texture->width(), 100);
  };
  // Hit-tests the middle of the close control. A hit on one of its children counts too, since a
  // child drawn over the control is still part of it.
  auto close_in_reach = [&](const engine::SceneObject& panel) {
    const engine::SceneObject* close = panel.find_descendant("AdClose");
    ASSERT_NE(close, nullptr);
    const engine::Vec2 middle = close->get_component<engine::ui::RectTransform>()->screen_center();
    const engine::SceneObject* hit = engine_.system<engine::ui::UiSystem>().hit_test(middle);
    EXPECT_TRUE(hit && (hit == close || hit->is_descendant_of(*close))) << "the close control is covered";
  };

  c.ShowInterstitial();
  frames(1);
  ASSERT_NE(panels().full_screen_panel(), nullptr);
  shows_the_game(*panels().full_screen_panel());
  close_in_reach(*panels().full_screen_panel());
  // The interstitial must be closed before the rewarded advert is shown, as a second full-screen
  // advert cannot cover the first.
  ASSERT_TRUE(play("tap AdClose\n"));

  c.RequestRewardedAd();
  ASSERT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
  c.ShowRewardedAd([](bool) {});
  frames(1);
  ASSERT_NE(panels().full_screen_panel(), nullptr);
  shows_the_game(*panels().full_screen_panel());
  close_in_reach(*panels().full_screen_panel());
  ASSERT_TRUE(play("tap AdClose\n"));

  for (game::BannerSize size : {game::BannerSize::Banner, game::BannerSize::MediumRectangle, game::BannerSize::Leaderboard,
                                game::BannerSize::SmartBanner}) {
    SCOPED_TRACE(static_cast<int>(size));
    c.bannerSize = size;
    c.ChangeBannerPosition(game::BannerPosition::Bottom);
    frames(1);  // the previous banner goes at once, its replacement shows once loaded
    ASSERT_TRUE(frames_until([&] { return panels().banner_strips().size() == 1; }));
    engine::SceneObject& strip = *panels().banner_strips()[0];
    shows_the_game(strip);
    // The mark sits inside the strip's own corner.
    const engine::ui::Rect outer = strip.get_component<engine::ui::RectTransform>()->screen_rect();
    const engine::SceneObject* tag_obj = strip.find_descendant("AdMark");
    ASSERT_NE(tag_obj, nullptr);
    const engine::ui::Rect tag = tag_obj->get_component<engine::ui::RectTransform>()->screen_rect();
    // Both rectangles are aligned to the axes, so two opposite corners inside the strip mean that
    // the whole mark is inside.
    EXPECT_TRUE(outer.contains(tag.min()) && outer.contains(tag.max()));
  }
}

}  // namespace
}  // namespace ads_testing
