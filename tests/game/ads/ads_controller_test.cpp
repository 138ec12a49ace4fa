/*
 * Runs the ads controller against simulated ad and consent services and checks what it requests,
 * shows and reports. The usual path is to place the controller, run a frame so that it starts,
 * answer the consent dialog, and then run frames until a load ends. Events from the network arrive
 * with later frames, so the tests step time before they look at the result. The on/off switch and
 * the start marker live in the engine's prefs as the texts "Yes" and "No", while loads, shows and
 * the current full-screen ad are read from the simulated network.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/ads_fixture.h"

namespace ads_testing {
namespace {

using game::AdsController;
using game::BannerPosition;
using game::BannerSize;

TEST_F(AdsTest, FirstRunSetsBothKeysBeforeAskingForConsent) {
  place_controller();
  frames(1);
  EXPECT_EQ(engine_.prefs().get_string("AdsStatusIsSet"), "Yes");
  EXPECT_EQ(engine_.prefs().get_string("AdsEnabled"), "Yes");
  // Nothing goes to the network before the consent answer.
  EXPECT_TRUE(consent().dialog_open());
  // Time alone must not start anything: the dialog is still unanswered after 30 more frames.
  frames(30);
  EXPECT_FALSE(network().initialized());
  EXPECT_TRUE(network().requests().empty());
}

TEST_F(AdsTest, StatusOtherThanYesResetsBothKeysButALaterNoStays) {
  // The marker is compared exactly, so the lower-case "yes" counts as not set. Start-up then
  // writes both keys afresh, and the "No" stored beside it is lost.
  engine_.prefs().set_string("AdsStatusIsSet", "yes");
  engine_.prefs().set_string("AdsEnabled", "No");
  place_controller();
  frames(1);
  EXPECT_EQ(engine_.prefs().get_string("AdsStatusIsSet"), "Yes");
  EXPECT_EQ(engine_.prefs().get_string("AdsEnabled"), "Yes");
}

TEST_F(AdsTest, ARunAfterDisableAdsNeverShowsAnInterstitial) {
  AdsController& c = ready_controller();
  c.DisableAds();
  // DisableAds stores the switch and also drops the interstitial that was already loaded.
  EXPECT_EQ(engine_.prefs().get_string("AdsEnabled"), "No");
  EXPECT_EQ(c.interstitial, nullptr);

  // The next run of the app: same data folder, a fresh engine.
  engine::Engine next(make_config(data_dir_));
  // The second engine shares only the data folder with the first, which is still alive, so the
  // "No" it finds must already have been written there.
  next.scene_table().add(0, "Test", [](engine::Scene&) {});
  next.open_scene(0);
  next.system<services::AdsNetwork>().settings.load_seconds = kLoad;
  auto& c2 = next.current_scene()->create_object("Ads").add_component<AdsController>();
  next.run_frame(kDt);
  next.system<services::ConsentService>().answer_dialog(ConsentState::Personalized);
  // Enough frames for a start-up request to appear if one were going to be made.
  for (int i = 0; i < 60; ++i) next.run_frame(kDt);
  EXPECT_EQ(next.prefs().get_string("AdsEnabled"), "No");
  // No interstitial is requested at start-up when ads are off, and a manual one is refused.
  EXPECT_EQ(next.system<services::AdsNetwork>().request_count(AdFormat::interstitial), 0u);
  // The switch stops showing, not loading: a request made by hand goes out and loads, and it is
  // ShowInterstitial that does nothing.
  c2.RequestInterstitial();
  for (int i = 0; i < 30; ++i) next.run_frame(kDt);
  ASSERT_TRUE(c2.IsInterstitialLoaded());
  c2.ShowInterstitial();
  EXPECT_EQ(next.system<services::AdsNetwork>().show_count(AdFormat::interstitial), 0);
}

TEST_F(AdsTest, StartUpInitialisesAndRequestsOnlyAnInterstitial) {
  AdsController& c = ready_controller();
  EXPECT_EQ(network().app_id(), "app");
  ASSERT_EQ(network().requests().size(), 1u);
  EXPECT_EQ(last_request().format, AdFormat::interstitial);
  EXPECT_EQ(last_request().unit_id, "interstitial-unit");
  // The banner and the rewarded ad stay null until they are asked for, so an app that never uses
  // them makes no requests for them.
  EXPECT_EQ(c.bannerView, nullptr);
  EXPECT_EQ(c.rewardedAd, nullptr);
  EXPECT_EQ(consent().privacy_policy_url(), "https://example.org/privacy");
}

TEST_F(AdsTest, TestModeUsesThePublicTestIds) {
  AdsController& c = place_controller();
  // testMode has to be set before the first frame, because that is when the ids are replaced. The
  // ids are in place before the consent answer, so the network starts with them.
  c.testMode = true;
  frames(1);
  EXPECT_EQ(c.androidAppId, "ca-app-pub-3940256099942544~3347511713");
  EXPECT_EQ(c.androidBannerId, "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(c.androidInterstitialId, "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(c.androidRewarededId, "ca-app-pub-3940256099942544/5224354917");
  consent().answer_dialog(ConsentState::Personalized);
  frames(2);
  EXPECT_EQ(network().app_id(), "ca-app-pub-3940256099942544~3347511713");
  EXPECT_EQ(last_request().unit_id, "ca-app-pub-3940256099942544/1033173712");
}

TEST_F(AdsTest, MissingPrivacyPolicyOnlyWarns) {
  // The capture must exist before the frame that writes the warning.
  engine::log::Capture log;
  AdsController& c = place_controller();
  // Cleared before the first frame, since the check is made at start-up. The dialog still takes an
  // answer and the interstitial still loads.
  c.privacyPolicyURL.clear();
  frames(1);
  EXPECT_EQ(log.count(engine::log::Level::warning, "Privacy Policy URL is not set"), 1u);
  consent().answer_dialog(ConsentState::NonPersonalized);
  EXPECT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
}

// "npa" is "0" only for the personalised answer; every request carries the test device.
TEST_F(AdsTest, EveryRequestCarriesTheConsentAnswerAndTheTestDevice) {
  struct Case {
    ConsentState answer;
    const char* npa;
  };
  for (Case k : {Case{ConsentState::Personalized, "0"}, Case{ConsentState::NonPersonalized, "1"}}) {
    SCOPED_TRACE(k.npa);
    // Each answer gets its own engine and an empty data folder, so that it is the first answer
    // given and nothing is carried over from the other case.
    engine::Engine e(make_config(testing_support::fresh_data_dir()));
    e.scene_table().add(0, "Test", [](engine::Scene&) {});
    e.open_scene(0);
    auto& c = e.current_scene()->create_object("Ads").add_component<AdsController>();
    e.run_frame(kDt);
    e.system<services::ConsentService>().answer_dialog(k.answer);
    // This frame lets the controller act on the answer and request the start-up interstitial, the
    // first of the three requests counted below.
    e.run_frame(kDt);
    c.RequestRewardedAd();
    c.RequestBanner();
    const auto& requests = e.system<services::AdsNetwork>().requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
      EXPECT_EQ(r.request.extra("npa"), k.npa);
      EXPECT_EQ(r.request.test_devices(), std::vector<std::string>{"SIMULATOR"});
    }
    EXPECT_EQ(c.personalizedAds, k.answer == ConsentState::Personalized);
  }
}

TEST_F(AdsTest, ConsentAgainWithTheSameAnswerRequestsNothing) {
  AdsController& c = ready_controller(ConsentState::NonPersonalized);
  // The address is kept to show that the very same ad object survives, not just that some loaded
  // ad is there.
  const auto* before = c.interstitial.get();
  network().clear_requests();
  c.UpdateGDPRConsentState();
  ASSERT_TRUE(consent().dialog_open());
  consent().answer_dialog(ConsentState::NonPersonalized);
  frames(5);
  EXPECT_TRUE(network().requests().empty());
  EXPECT_EQ(c.interstitial.get(), before);
  EXPECT_TRUE(c.IsInterstitialLoaded());
}

// A new answer makes the loaded ad outdated, since it was requested under the old one. Both
// formats are requested again, interstitial first, although this test never asked for a rewarded
// ad before.
TEST_F(AdsTest, ChangedConsentReloadsBothAdsUnderTheNewAnswer) {
  AdsController& c = ready_controller(ConsentState::NonPersonalized);
  // Without this the start-up request would be counted with the two that the new answer causes.
  network().clear_requests();
  c.UpdateGDPRConsentState();
  consent().answer_dialog(ConsentState::Personalized);
  frames(1);
  EXPECT_TRUE(c.personalizedAds);
  EXPECT_FALSE(c.IsInterstitialLoaded());  // the old one is gone, the new one is loading
  ASSERT_EQ(network().requests().size(), 2u);
  EXPECT_EQ(network().requests()[0].format, AdFormat::interstitial);
  EXPECT_EQ(network().requests()[1].format, AdFormat::rewarded);
  for (const auto& r : network().requests()) EXPECT_EQ(r.request.extra("npa"), "0");
  EXPECT_TRUE(frames_until([&] { return c.IsInterstitialLoaded() && c.IsRewardedAdLoaded(); }));
}

TEST_F(AdsTest, ClosingAnInterstitialLoadsTheNextAtOnce) {
  AdsController& c = ready_controller();
  c.ShowInterstitial();
  ASSERT_TRUE(network().full_screen());
  EXPECT_EQ(network().show_count(AdFormat::interstitial), 1);
  network().close_full_screen();
  frames(1);  // the closed event arrives
  // One request from start-up and one from the close. The closed ad is used up, so nothing is
  // loaded until the new one has arrived.
  EXPECT_EQ(network().request_count(AdFormat::interstitial), 2u);
  EXPECT_FALSE(c.IsInterstitialLoaded());
  seconds(kLoad);
  EXPECT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }, 2));
}

TEST_F(AdsTest, InterstitialListenersAreToldOnEachLoad) {
  AdsController& c = place_controller();
  int told = 0;
  // Added before the first frame so that the first load is heard.
  auto id = c.OnInterstitialAdLoaded.add([&] { ++told; });
  frames(1);
  consent().answer_dialog(ConsentState::Personalized);
  ASSERT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
  EXPECT_EQ(told, 1);
  // After removal the second load must pass unheard, so the count stays at 1.
  c.OnInterstitialAdLoaded.remove(id);
  c.ShowInterstitial();
  network().close_full_screen();
  frames(1);
  ASSERT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
  EXPECT_EQ(told, 1);
}

// The wait is counted in game time from the failure, not from the request. The checks step to
// about 29.1 s, freeze the game, and then add the last second.
TEST_F(AdsTest, AFailedLoadRetriesAfterThirtySecondsOfGameTime) {
  network().settings.failure_rate = 1;
  AdsController& c = place_controller();
  frames(1);
  consent().answer_dialog(ConsentState::Personalized);
  frames(1);
  ASSERT_EQ(network().request_count(AdFormat::interstitial), 1u);
  seconds(kLoad + 0.1);  // the load has failed; the retry waits
  seconds(29.0);
  EXPECT_EQ(network().request_count(AdFormat::interstitial), 1u);

  // Frozen game time holds the wait, however long real time runs.
  engine_.time().set_scale(0);
  // Four times the wait in real time; a timer running on it would have sent the second request
  // here.
  seconds(120);
  EXPECT_EQ(network().request_count(AdFormat::interstitial), 1u);
  engine_.time().set_scale(1);
  // 29.1 + 1.0 = 30.1 s of game time since the failure, just past the 30 s wait.
  seconds(1.0);
  EXPECT_EQ(network().request_count(AdFormat::interstitial), 2u);

  // And again, without limit; once the network has fill, the ad loads.
  network().settings.failure_rate = 0;
  // The second load fails as well. The time is kLoad for that failure, 30 s for the new wait and
  // 0.1 s to spare, after which the third request finds a network that fills.
  seconds(kLoad + 30.1);
  EXPECT_EQ(network().request_count(AdFormat::interstitial), 3u);
  EXPECT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
}

// A retry left running after a newer request would replace a good ad with a new load. The test
// makes a failure, requests again while its retry waits, and then lets the old deadline pass.
TEST_F(AdsTest, AFreshRequestSupersedesAPendingRetry) {
  network().settings.failure_rate = 1;
  AdsController& c = place_controller();
  frames(1);
  consent().answer_dialog(ConsentState::NonPersonalized);
  seconds(kLoad + 0.2);  // failed; a retry waits
  network().settings.failure_rate = 0;
  c.UpdateGDPRConsentState();
  // The answer has to differ from the first one, because the same answer would request nothing.
  consent().answer_dialog(ConsentState::Personalized);
  ASSERT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
  const auto* loaded = c.interstitial.get();
  const auto requests = network().request_count(AdFormat::interstitial);
  // Longer than the 30 s wait, so the old retry would have fired by now.
  seconds(40);
  // The old retry does not throw the loaded ad away.
  EXPECT_EQ(network().request_count(AdFormat::interstitial), requests);
  EXPECT_EQ(c.interstitial.get(), loaded);
}

TEST_F(AdsTest, ARewardedFailureRetriesWithoutDestroyingFirst) {
  network().settings.failure_rate = 1;
  AdsController& c = place_controller();
  frames(1);
  consent().answer_dialog(ConsentState::Personalized);
  frames(1);
  c.RequestRewardedAd();
  seconds(kLoad + 0.1);
  EXPECT_EQ(network().request_count(AdFormat::rewarded), 1u);
  // Changed during the wait, so only the retry sees a network that fills.
  network().settings.failure_rate = 0;
  seconds(30);
  EXPECT_EQ(network().request_count(AdFormat::rewarded), 2u);
  EXPECT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
}

// The callback is told once, on close, with true only when the reward came before the close.
TEST_F(AdsTest, RewardedCallbackIsToldOnceOnClose) {
  // Closing after 0.5 s comes before the reward, closing after 3 s comes after it.
  struct Case {
    double watch_seconds;
    bool rewarded;
  };
  for (Case k : {Case{0.5, false}, Case{3.0, true}}) {
    SCOPED_TRACE(k.watch_seconds);
    AdsController& c = AdsController::instance(engine_);
    // Both rounds use the same engine and controller; start-up and consent belong to the first
    // round only.
    if (!network().initialized()) {
      frames(1);
      consent().answer_dialog(ConsentState::Personalized);
      frames(1);
    }
    c.RequestRewardedAd();
    ASSERT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
    std::vector<bool> told;
    c.ShowRewardedAd([&](bool earned) { told.push_back(earned); });
    ASSERT_TRUE(network().full_screen());
    seconds(k.watch_seconds);
    // Earning the reward sets rewardedAdWatched but does not call back yet; the answer is held
    // until the ad closes.
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(c.rewardedAdWatched, k.rewarded);
    network().close_full_screen();
    frames(1);
    EXPECT_EQ(told, std::vector<bool>{k.rewarded});
    // The flag and the callback are both cleared on close. A flag left over would give the next
    // viewer a reward not earned, and a callback left over would be called again.
    EXPECT_FALSE(c.rewardedAdWatched);
    EXPECT_EQ(c.rewardedAdCallback, nullptr);
    // Closing asked for the next rewarded ad; its later close tells nobody.
    ASSERT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
    // Shown on the ad itself and not through ShowRewardedAd, so no callback is set for this close
    // and told keeps its single entry.
    c.rewardedAd->show();
    network().close_full_screen();
    frames(2);
    EXPECT_EQ(told.size(), 1u);
    // Waits for the reload, so that the next round does not start with a load still under way.
    ASSERT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
  }
}

// A show that cannot happen drops its callback instead of keeping it for the ad that loads later;
// a caller must not wait for an answer here.
TEST_F(AdsTest, RewardedAdNotLoadedNeverTellsTheCallback) {
  AdsController& c = ready_controller();
  int told = 0;
  c.ShowRewardedAd([&](bool) { ++told; });  // never requested
  c.RequestRewardedAd();
  c.ShowRewardedAd([&](bool) { ++told; });  // still loading
  // Time for a callback that had been kept to give itself away.
  seconds(5);
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(network().full_screen());
  EXPECT_EQ(network().show_count(AdFormat::rewarded), 0);
}

TEST_F(AdsTest, RewardedAdsIgnoreTheAdsSwitch) {
  AdsController& c = ready_controller();
  // The switch covers interstitials only: the rewarded ad still loads, shows and pays out.
  c.DisableAds();
  c.RequestRewardedAd();
  ASSERT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
  bool earned = false;
  c.ShowRewardedAd([&](bool e) { earned = e; });
  // Long enough for the reward to come before the close.
  seconds(2.5);
  network().close_full_screen();
  frames(1);
  EXPECT_TRUE(earned);
}

TEST_F(AdsTest, DisabledAdsStillReloadButNeverShow) {
  AdsController& c = ready_controller();
  c.DisableAds();
  EXPECT_FALSE(c.IsInterstitialLoaded());
  // Loading goes on as usual with ads off; only the show is held back.
  c.RequestInterstitial();
  ASSERT_TRUE(frames_until([&] { return c.IsInterstitialLoaded(); }));
  c.ShowInterstitial();
  EXPECT_EQ(network().show_count(AdFormat::interstitial), 0);
}

// All calls come before this test has run a frame or requested an ad, so the controller has
// nothing to act on and must accept that quietly.
TEST_F(AdsTest, OperationsOnAdsNotCreatedDoNothing) {
  AdsController& c = place_controller();
  c.ShowBanner();
  c.HideBanner();
  c.ShowInterstitial();
  c.ShowRewardedAd([](bool) { ADD_FAILURE() << "never told"; });
  EXPECT_FALSE(c.IsInterstitialLoaded());
  EXPECT_FALSE(c.IsRewardedAdLoaded());
  frames(3);
  EXPECT_FALSE(network().full_screen());
}

// Values cast in from outside the enums fall back to defaults instead of failing: the position
// becomes the bottom and the size a smart banner.
TEST_F(AdsTest, BannerOutsideTheRangesIsASmartBannerAtTheBottom) {
  AdsController& c = ready_controller();
  engine_.screen().set_resolution(1280, 720, false);
  c.bannerPosition = static_cast<BannerPosition>(9);
  c.bannerSize = static_cast<BannerSize>(7);
  c.RequestBanner();
  EXPECT_EQ(last_request().format, AdFormat::banner);
  EXPECT_EQ(last_request().unit_id, "banner-unit");
  EXPECT_EQ(last_request().position, services::AdPosition::Bottom);
  EXPECT_TRUE(last_request().size.is_smart());
  ASSERT_TRUE(frames_until([&] { return !network().visible_banners().empty(); }));
  auto strip = network().visible_banners().front();
  EXPECT_EQ(strip.width, 1280);
  EXPECT_EQ(strip.height, 50);
  // Strips are measured from the top of the screen, unlike the UI's rectangles, so a 50-high strip
  // at the bottom starts at 670. Its width is the screen's.
  EXPECT_EQ(strip.y, 720 - 50);
  EXPECT_EQ(c.GetBannerWidth(), 1280);
  EXPECT_EQ(c.GetBannerHeight(), 50);

  // Hiding keeps the banner, so ShowBanner brings it back at once without a new load.
  c.HideBanner();
  EXPECT_TRUE(network().visible_banners().empty());
  c.ShowBanner();
  EXPECT_EQ(network().visible_banners().size(), 1u);
}

// A banner is not moved or resized in place: each change drops it and requests another with the
// new setting. The size changes while the first replacement is still loading, and in the end only
// one banner may be visible.
TEST_F(AdsTest, ChangingBannerPositionOrSizeReplacesTheBanner) {
  AdsController& c = ready_controller();
  c.RequestBanner();
  ASSERT_TRUE(frames_until([&] { return !network().visible_banners().empty(); }));
  c.ChangeBannerPosition(BannerPosition::TopLeft);
  EXPECT_EQ(c.bannerPosition, BannerPosition::TopLeft);
  EXPECT_EQ(last_request().position, services::AdPosition::TopLeft);
  EXPECT_TRUE(network().visible_banners().empty());  // the old one is gone, the new one loading
  c.ChangeBannerSize(BannerSize::Leaderboard);
  EXPECT_EQ(last_request().size, services::kLeaderboardSize);
  ASSERT_TRUE(frames_until([&] { return !network().visible_banners().empty(); }));
  ASSERT_EQ(network().visible_banners().size(), 1u);
  auto strip = network().visible_banners().front();
  EXPECT_EQ(strip.x, 0);
  EXPECT_EQ(strip.y, 0);
  // The leaderboard's fixed 728 × 90 in the top-left corner, independent of the screen's width.
  EXPECT_EQ(strip.width, 728);
  EXPECT_EQ(strip.height, 90);
}

TEST_F(AdsTest, BannerRetryWaitsThirtySecondsThenReplacesTheBanner) {
  AdsController& c = ready_controller();
  c.RequestBanner();
  const auto banners = network().request_count(AdFormat::banner);
  // Only starts the wait; the request goes out between 29.5 and 30.5 s later.
  c.ReRequestBanner();
  seconds(29.5);
  EXPECT_EQ(network().request_count(AdFormat::banner), banners);
  seconds(1);
  EXPECT_EQ(network().request_count(AdFormat::banner), banners + 1);
}

TEST_F(AdsTest, BannerSizesFollowTheTable) {
  struct Case {
    BannerSize size;
    int width, height;
  };
  // No banner is requested here, so the sizes must come from the setting and the screen alone. The
  // value -3 is outside the table and gives the smart size: the full width of 1000 and, at 600
  // high, a height of 50.
  AdsController& c = place_controller();
  engine_.screen().set_resolution(1000, 600, false);
  for (Case k : {Case{BannerSize::Banner, 320, 50}, Case{BannerSize::MediumRectangle, 300, 250},
                 Case{BannerSize::IABBanner, 468, 60}, Case{BannerSize::Leaderboard, 728, 90},
                 Case{BannerSize::SmartBanner, 1000, 50}, Case{static_cast<BannerSize>(-3), 1000, 50}}) {
    c.bannerSize = k.size;
    EXPECT_EQ(c.GetBannerWidth(), k.width) << static_cast<int>(k.size);
    EXPECT_EQ(c.GetBannerHeight(), k.height) << static_cast<int>(k.size);
  }
}

TEST_F(AdsTest, SmartBannerHeightFollowsTheScreenHeight) {
  AdsController& c = place_controller();
  // Each pair of neighbours stands on both sides of a step: up to 400 gives 32, 401 to 720 gives
  // 50, and from 721 it is 90.
  for (auto [screen, height] : {std::pair{400, 32}, {401, 50}, {720, 50}, {721, 90}}) {
    engine_.screen().set_resolution(1280, screen, false);
    EXPECT_EQ(c.GetBannerHeight(), height) << screen;
  }
}

TEST(AdsMapping, PositionsPassThroughAndOthersAreBottom) {
  // The controller's positions and the service's share the numbers 0 to 6, so reordering either
  // enum breaks this.
  for (int v = 0; v <= 6; ++v) EXPECT_EQ(static_cast<int>(game::GetAdPosition(static_cast<BannerPosition>(v))), v);
  // -1 and 7 are the nearest values outside the range on each side.
  for (int v : {-1, 7, 9, 1000})
    EXPECT_EQ(game::GetAdPosition(static_cast<BannerPosition>(v)), services::AdPosition::Bottom);
}

}  // namespace
}  // namespace ads_testing
