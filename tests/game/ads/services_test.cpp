// The platform stand-ins the ads controller talks to: the ads network and the consent service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ads_fixture.h"
#include "game/ads/gdpr_info.h"

namespace ads_testing {
namespace {

using services::AdPosition;
using services::AdRequest;

// A request for tests that only need something to load. The test device is read back once, in the
// load delay test.
AdRequest plain_request() { return AdRequest::Builder().add_extra("npa", "1").add_test_device("SIMULATOR").build(); }

TEST(AdRequestBuilder, KeepsExtrasInOrderAndALaterValueWins) {
  // The second "npa" replaces the value in its existing slot, so the extras end as npa=1, k=v: two
  // entries, with "npa" still first.
  AdRequest r = AdRequest::Builder().add_extra("npa", "0").add_extra("k", "v").add_extra("npa", "1").build();
  ASSERT_EQ(r.extras().size(), 2u);
  EXPECT_EQ(r.extras()[0].first, "npa");
  EXPECT_EQ(r.extra("npa"), "1");
  EXPECT_FALSE(r.has_extra("other"));
  // A missing key reads as an empty string, so only has_extra can tell it from a key stored with
  // an empty value.
  EXPECT_EQ(r.extra("other"), "");
}

TEST_F(AdsTest, NetworkEventsComeOnALaterFrameAfterTheLoadDelay) {
  network().initialize("app");
  auto ad = network().create_interstitial("unit");
  int loaded = 0;
  ad->on_loaded([&] { ++loaded; });
  ad->load(plain_request());
  EXPECT_EQ(loaded, 0);  // never from inside the call
  // The request is logged as soon as load is called, before its outcome is known.
  ASSERT_EQ(network().requests().size(), 1u);
  EXPECT_EQ(network().requests()[0].unit_id, "unit");
  EXPECT_EQ(network().requests()[0].request.test_devices(), std::vector<std::string>{"SIMULATOR"});
  // The two waits bracket the delay: 0.1 s before it is up nothing has come, and 0.1 s after it
  // the event has arrived exactly once.
  seconds(kLoad - 0.1);
  EXPECT_EQ(loaded, 0);
  seconds(0.2);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ad->is_loaded());
}

TEST_F(AdsTest, LoadsTakeRealTimeEvenWhenTheGameIsFrozen) {
  network().initialize("app");
  // With a time scale of 0 game time stands still while frames keep running, so the load can only
  // finish if its delay is counted in unscaled time.
  engine_.time().set_scale(0);
  auto ad = network().create_interstitial("unit");
  ad->load(plain_request());
  seconds(kLoad + 0.1);
  EXPECT_TRUE(ad->is_loaded());
}

TEST_F(AdsTest, LoadsFailBeforeInitialiseAndAtTheFailureRate) {
  std::vector<int> codes;
  auto ad = network().create_interstitial("unit");
  ad->on_failed_to_load([&](const services::AdError& e) { codes.push_back(e.code); });
  ad->load(plain_request());
  // The first failure has to be reported before initialize is called, so that the two codes come
  // from two separate attempts on the same handle.
  seconds(kLoad + 0.1);
  network().initialize("app");
  network().settings.failure_rate = 1;
  ad->load(plain_request());
  seconds(kLoad + 0.1);
  EXPECT_EQ(codes, (std::vector<int>{services::kErrorNotInitialised, services::kErrorNoFill}));
  EXPECT_FALSE(ad->is_loaded());

  // A middling rate fails some loads and not others.
  network().settings.failure_rate = 0.5f;
  int failed = 0, loaded = 0;
  // The handles are kept here until the results are in, because an ad whose handle is gone reports
  // nothing and the total would fall short of 40.
  std::vector<std::unique_ptr<services::InterstitialAd>> ads;
  for (int i = 0; i < 40; ++i) {
    ads.push_back(network().create_interstitial("unit"));
    ads.back()->on_failed_to_load([&](const services::AdError&) { ++failed; });
    ads.back()->on_loaded([&] { ++loaded; });
    ads.back()->load(plain_request());
  }
  seconds(kLoad + 0.1);
  EXPECT_EQ(failed + loaded, 40);
  // With 40 independent loads at a rate of 0.5, all of them going the same way has a chance of
  // about 2 in 10^12, so these two checks do not depend on a particular random sequence.
  EXPECT_GT(failed, 0);
  EXPECT_GT(loaded, 0);
}

TEST_F(AdsTest, ADestroyedAdTellsNothingMore) {
  network().initialize("app");
  // Covers both ways for an ad to end while its load is pending: the first handle goes out of
  // scope, the second stays alive but is destroyed by an explicit call. A later load on the
  // destroyed one must not revive it.
  int told = 0;
  {
    auto ad = network().create_interstitial("unit");
    ad->on_loaded([&] { ++told; });
    ad->load(plain_request());
  }  // the handle goes
  auto kept = network().create_rewarded("unit");
  kept->on_loaded([&] { ++told; });
  kept->load(plain_request());
  kept->destroy();
  kept->load(plain_request());  // refused
  seconds(kLoad + 0.1);
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(kept->is_loaded());
}

TEST_F(AdsTest, AFullScreenAdIsSpentOnceShownAndClosesOnTheMainThread) {
  network().initialize("app");
  auto ad = network().create_interstitial("unit");
  int closed = 0;
  ad->on_closed([&] { ++closed; });
  ad->show();  // not loaded: nothing
  EXPECT_FALSE(network().full_screen());
  ad->load(plain_request());
  seconds(kLoad + 0.1);
  ad->show();
  ASSERT_TRUE(network().full_screen());
  EXPECT_EQ(network().full_screen()->format, AdFormat::interstitial);
  // The ad is spent at the moment it is shown, not when it is closed, so another show needs
  // another load.
  EXPECT_FALSE(ad->is_loaded());

  // A second one cannot cover it.
  auto other = network().create_interstitial("unit");
  // Loading is allowed while another ad is on screen. Only the show is refused, which leaves the
  // count at 1.
  other->load(plain_request());
  seconds(kLoad + 0.1);
  other->show();
  EXPECT_EQ(network().show_count(AdFormat::interstitial), 1);

  network().close_full_screen();
  // Closing clears the full-screen state at once, but the owner hears of it a frame later, so
  // on_closed never runs inside the call to close_full_screen.
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(network().full_screen());
  frames(1);
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, ARewardedAdRewardsAfterItsCountdownEvenIfReleasedOnScreen) {
  network().initialize("app");
  auto ad = network().create_rewarded("unit");
  // Declared after the ad but still in scope when the events arrive: the callbacks hold a
  // reference to this list and run even after the handle has been released.
  std::vector<std::string> events;
  ad->on_user_earned_reward([&](const services::Reward& r) { events.push_back("reward " + r.type); });
  ad->on_closed([&] { events.push_back("closed"); });
  ad->load(plain_request());
  seconds(kLoad + 0.1);
  ad->show();
  seconds(1.0);
  // One of the 2 s is left. The tolerance of 0.05 allows for time moving in whole frames.
  EXPECT_NEAR(network().full_screen()->reward_seconds_left, 1.0, 0.05);
  // Unlike an ad that is still loading, one on screen keeps its callbacks when its handle goes.
  // The 1.1 s that follow bring the watched time to 2.1 s, past the countdown.
  ad.reset();  // the owner lets go; the player is still watching
  seconds(1.1);
  EXPECT_TRUE(network().full_screen()->reward_earned);
  network().close_full_screen();
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"reward Reward", "closed"}));
}

TEST_F(AdsTest, BannerStripsSitAtTheirPositions) {
  network().initialize("app");
  engine_.screen().set_resolution(1000, 800, false);
  struct Case {
    AdPosition position;
    int x, y;
  };
  // The strip is 320 by 50 on a 1000 by 800 screen, so the centred x is (1000 - 320) / 2 = 340,
  // the right edge gives 680, the bottom 750 and the middle 375. Here y counts down from the top,
  // unlike the panels' screen rectangles.
  for (Case k : {Case{AdPosition::Top, 340, 0}, Case{AdPosition::Bottom, 340, 750}, Case{AdPosition::TopLeft, 0, 0},
                 Case{AdPosition::TopRight, 680, 0}, Case{AdPosition::BottomLeft, 0, 750},
                 Case{AdPosition::BottomRight, 680, 750}, Case{AdPosition::Center, 340, 375}}) {
    // The handle belongs to one pass of the loop, so the previous strip is gone before the next is
    // made and exactly one is visible each time.
    auto banner = network().create_banner("unit", services::kBannerSize, k.position);
    banner->load(plain_request());
    EXPECT_TRUE(network().visible_banners().empty());  // not before it has loaded
    seconds(kLoad + 0.1);
    ASSERT_EQ(network().visible_banners().size(), 1u);
    EXPECT_EQ(network().visible_banners()[0].x, k.x) << static_cast<int>(k.position);
    EXPECT_EQ(network().visible_banners()[0].y, k.y) << static_cast<int>(k.position);
    EXPECT_EQ(network().requests().back().position, k.position);
  }  // each banner goes with its handle
  EXPECT_TRUE(network().visible_banners().empty());
}

// --- consent ---

TEST(GDPRInfoRead, ReadsTheOneMemberAndRejectsWhatIsNotABoolean) {
  // Only an explicit false switches the rules off. A missing member and a default-built object
  // both count as applicable, and unrelated members are ignored.
  EXPECT_FALSE(game::GDPRInfo::CreateFromJSON(R"({"is_request_in_eea_or_unknown":false})").value().isApplicable());
  EXPECT_TRUE(game::GDPRInfo::CreateFromJSON(R"({"is_request_in_eea_or_unknown":true,"other":[1]})").value().isApplicable());
  EXPECT_TRUE(game::GDPRInfo::CreateFromJSON("{}").value().isApplicable());
  EXPECT_TRUE(game::GDPRInfo{}.isApplicable());
  // A wrong type is an error, not a default: the text "no" and the number 0 are not taken as
  // false. Each rejection must also carry a message.
  for (const char* bad : {R"({"is_request_in_eea_or_unknown":"no"})", R"({"is_request_in_eea_or_unknown":0})", "[true]", "{", ""}) {
    auto r = game::GDPRInfo::CreateFromJSON(bad);
    EXPECT_FALSE(r) << bad;
    EXPECT_FALSE(r.error().empty()) << bad;
  }
}

TEST_F(AdsTest, ConsentDialogAnswersEveryoneWaitingAndIsStored) {
  std::vector<ConsentState> told;
  consent().get_consent_state([&](ConsentState s) { told.push_back(s); });
  ASSERT_TRUE(consent().dialog_open());
  // Whether the rules apply is stored as soon as the reply is read, while the consent state stays
  // absent until the player answers.
  EXPECT_EQ(engine_.prefs().get_string("GDPRApplicable"), "Yes");
  EXPECT_FALSE(engine_.prefs().has_key("ConsentState"));
  consent().request_consent_again([&](ConsentState s) { told.push_back(s); });
  // The second request joins the dialog that is already open, and one answer then serves both
  // callbacks.
  EXPECT_EQ(consent().dialog_openings(), 1);
  consent().answer_dialog(ConsentState::Unknown);  // not a choice the dialog offers
  EXPECT_TRUE(consent().dialog_open());
  consent().answer_dialog(ConsentState::NonPersonalized);
  EXPECT_TRUE(told.empty());  // on the main thread, in a later frame
  frames(1);
  EXPECT_EQ(told, (std::vector<ConsentState>{ConsentState::NonPersonalized, ConsentState::NonPersonalized}));
  // 2 is the stored form of NonPersonalized, and 1 that of Personalized.
  EXPECT_EQ(engine_.prefs().get_int("ConsentState"), 2);

  // Stored: the next run is answered without the dialog.
  told.clear();
  consent().get_consent_state([&](ConsentState s) { told.push_back(s); });
  EXPECT_FALSE(consent().dialog_open());
  frames(1);
  EXPECT_EQ(told, std::vector<ConsentState>{ConsentState::NonPersonalized});
}

TEST_F(AdsTest, WhereConsentRulesDoNotApplyAdsArePersonalisedWithoutAsking) {
  // Must be set before the controller is placed, since the controller asks for consent as it
  // starts up.
  consent().settings.gdpr_reply = R"({"is_request_in_eea_or_unknown":false})";
  game::AdsController& c = place_controller();
  frames(2);
  EXPECT_FALSE(consent().dialog_open());
  EXPECT_EQ(engine_.prefs().get_int("ConsentState"), 1);
  EXPECT_EQ(engine_.prefs().get_string("GDPRApplicable"), "No");
  EXPECT_FALSE(c.IsGDPRApplicable());
  EXPECT_TRUE(c.personalizedAds);
  // The personalized state reaches the request as "npa" = "0" although no dialog was ever
  // answered.
  EXPECT_EQ(last_request().request.extra("npa"), "0");
}

TEST_F(AdsTest, ConsentRulesApplyUnlessLearnedOtherwise) {
  EXPECT_TRUE(consent().is_gdpr_applicable());  // absent counts as "Yes"
  engine::log::Capture log;
  consent().settings.gdpr_reply = "not json";
  consent().get_consent_state({});
  EXPECT_EQ(log.count(engine::log::Level::warning, "Consent rules reply could not be read"), 1u);
  // An unreadable reply leads to asking the player: it is logged once and the rules are taken to
  // apply.
  EXPECT_TRUE(consent().dialog_open());
  EXPECT_TRUE(consent().is_gdpr_applicable());
}

TEST_F(AdsTest, AStoredConsentStateOutOfRangeIsAskedAgain) {
  engine::log::Capture log;
  // Each pass overwrites the answer stored by the one before, and answering closes the dialog so
  // that the next pass has to open it anew.
  for (int stored : {7, 0}) {
    engine_.prefs().set_int("ConsentState", stored);
    consent().get_consent_state({});
    EXPECT_TRUE(consent().dialog_open()) << stored;
    consent().answer_dialog(ConsentState::Personalized);
  }
  // A value of the wrong type is treated like a number out of range: a warning, then the question
  // again.
  engine_.prefs().set_string("ConsentState", "one");
  consent().get_consent_state({});
  EXPECT_TRUE(consent().dialog_open());
  EXPECT_EQ(log.count(engine::log::Level::warning, "Stored consent state"), 2u);  // 7 and "one"; 0 is plain unanswered
}

}  // namespace
}  // namespace ads_testing
