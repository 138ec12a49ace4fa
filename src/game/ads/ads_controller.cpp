/*
 * Consent comes before any automatic load: start() settles the stored switch and the ad ids, then
 * asks for consent, and on_consent initialises the network and requests the first interstitial if
 * adverts are enabled. Each request method replaces the ad it holds and loads the new one with
 * CreateAdRequest. Interstitial and rewarded ads also get callbacks that request a successor after
 * closing and start a timed retry after a failure. A non-zero retry id means that a wait is
 * pending, and the id is cleared before the next request is made.
 */
#include "game/ads/ads_controller.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"
#include "services/ads/ads_panels.h"
#include "services/consent/consent_dialog.h"

namespace game {

services::AdSize GetAdSize(BannerSize size) {
  switch (size) {
    case BannerSize::Banner: return services::kBannerSize;
    case BannerSize::MediumRectangle: return services::kMediumRectangleSize;
    case BannerSize::IABBanner: return services::kIABBannerSize;
    case BannerSize::Leaderboard: return services::kLeaderboardSize;
    case BannerSize::SmartBanner:
    default: return services::kSmartBannerSize;
  }
}

services::AdPosition GetAdPosition(BannerPosition position) {
  const auto v = static_cast<std::int32_t>(position);
  // The range is checked before the cast, so a stored value such as 9 becomes Bottom instead of an
  // enumerator that does not exist.
  return v >= 0 && v <= 6 ? static_cast<services::AdPosition>(v) : services::AdPosition::Bottom;
}

AdsController::AdsController(const AdsController& other)
    : Cloneable(other),
      testMode(other.testMode),
      androidAppId(other.androidAppId),
      androidBannerId(other.androidBannerId),
      androidInterstitialId(other.androidInterstitialId),
      androidRewarededId(other.androidRewarededId),
      bannerPosition(other.bannerPosition),
      bannerSize(other.bannerSize),
      privacyPolicyURL(other.privacyPolicyURL) {}

services::AdsNetwork& AdsController::network() const { return engine()->system<services::AdsNetwork>(); }
services::ConsentService& AdsController::consent() const { return engine()->system<services::ConsentService>(); }

void AdsController::wake() {
  Singleton::wake();
  // A duplicate has just been disabled and marked for destruction by Singleton::wake, so it must
  // not go on to set up services.
  if (!is_instance()) return;
  // Made here, with the panels that put the network's adverts and the consent dialog on screen
  // (which only read the stand-ins' state), so that a placed controller is all a scene needs.
  network();
  consent();
  engine()->system<services::AdsPanels>();
  engine()->system<services::ConsentDialog>();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void AdsController::start() {
  if (!is_instance()) return;
  engine::Prefs& prefs = engine()->prefs();
  // Adverts are switched on only in the first run. A "No" stored by DisableAds survives later
  // starts, because the status key already reads "Yes" and this block is skipped.
  if (prefs.get_string(kAdsStatusIsSetKey) != "Yes") {
    prefs.set_string(kAdsStatusIsSetKey, "Yes");
    prefs.set_string(kAdsEnabledKey, "Yes");
  }

  // Must precede the consent request, since on_consent passes androidAppId to the network and may
  // request an interstitial at once.
  if (testMode) {
    androidAppId = kTestAppId;
    androidBannerId = kTestBannerId;
    androidInterstitialId = kTestInterstitialId;
    androidRewarededId = kTestRewardedId;
  }

  if (privacyPolicyURL.empty()) engine::log::warning("Privacy Policy URL is not set");

  consent().set_privacy_policy_url(privacyPolicyURL);
  // The answer may arrive after this controller is gone; the weak handle then yields null and the
  // answer is ignored.
  engine::Weak<AdsController> self(this);
  consent().get_consent_state([self](services::ConsentState state) {
    if (AdsController* c = self.get()) c->on_consent(state);
  });
}

void AdsController::on_consent(services::ConsentState state) {
  personalizedAds = state == services::ConsentState::Personalized;
  // The network is initialised even when adverts are disabled, because banner and rewarded
  // requests do not look at that switch.
  network().initialize(androidAppId);
  if (engine()->prefs().get_string(kAdsEnabledKey) == "Yes") RequestInterstitial();
}

// personalizedAds starts false, so a request built before the consent answer carries "npa" "1".
services::AdRequest AdsController::CreateAdRequest() const {
  return services::AdRequest::Builder().add_extra("npa", personalizedAds ? "0" : "1").add_test_device("SIMULATOR").build();
}

// ---------------------------------------------------------------------------------------------
// Banner

void AdsController::RequestBanner() {
  bannerView = network().create_banner(androidBannerId, GetAdSize(bannerSize), GetAdPosition(bannerPosition));
  bannerView->load(CreateAdRequest());
  // A failed banner simply stays away; ReRequestBanner is there for a caller that wants more.
  bannerView->on_failed_to_load([](const services::AdError&) {});
}

void AdsController::ShowBanner() {
  if (bannerView) bannerView->show();
}

void AdsController::HideBanner() {
  if (bannerView) bannerView->hide();
}

void AdsController::ChangeBannerPosition(BannerPosition position) {
  bannerPosition = position;
  // Releases the old banner before the new one is created; the assignment in RequestBanner alone
  // would let both exist for a moment.
  bannerView.reset();
  RequestBanner();
}

void AdsController::ChangeBannerSize(BannerSize size) {
  bannerSize = size;
  bannerView.reset();
  RequestBanner();
}

// Computed from the bannerSize setting, not from a live banner, so it answers before one is
// requested: Leaderboard gives 728, while a smart banner gives the screen's width.
std::int32_t AdsController::GetBannerWidth() const {
  const services::AdSize size = GetAdSize(bannerSize);
  return size.is_smart() ? engine()->screen().width() : size.width;
}

std::int32_t AdsController::GetBannerHeight() const {
  const services::AdSize size = GetAdSize(bannerSize);
  return size.is_smart() ? services::smart_banner_height(engine()->screen().height()) : size.height;
}

void AdsController::ReRequestBanner() {
  // Calling again restarts the wait: a second call after 20 s puts the new banner 50 s after the
  // first call.
  if (bannerRetry_ != 0) stop_sequence(bannerRetry_);
  bannerRetry_ = start_sequence(banner_retry());
}

engine::Sequence AdsController::banner_retry() {
  co_await engine::wait_seconds(kRetrySeconds);
  bannerRetry_ = 0;
  bannerView.reset();
  RequestBanner();
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void AdsController::RequestInterstitial() {
  // A retry left waiting would later throw away the ad requested here and load another.
  if (interstitialRetry_ != 0) {
    stop_sequence(interstitialRetry_);
    interstitialRetry_ = 0;
  }
  interstitial = network().create_interstitial(androidInterstitialId);
  interstitial->load(CreateAdRequest());
  engine::Weak<AdsController> self(this);
  interstitial->on_failed_to_load([self](const services::AdError&) {
    // The zero check keeps a repeated failure report from starting a second wait beside the first.
    if (AdsController* c = self.get(); c && c->interstitialRetry_ == 0)
      c->interstitialRetry_ = c->start_sequence(c->interstitial_retry());
  });
  interstitial->on_loaded([self] {
    if (AdsController* c = self.get()) c->OnInterstitialAdLoaded.invoke();
  });
  interstitial->on_closed([self] {
    // The closed ad is spent, so it is dropped and the next one starts loading for a later
    // ShowInterstitial.
    if (AdsController* c = self.get()) {
      c->interstitial.reset();
      c->RequestInterstitial();
    }
  });
}

engine::Sequence AdsController::interstitial_retry() {
  co_await engine::wait_seconds(kRetrySeconds);
  // Cleared first, otherwise RequestInterstitial would take this running sequence for a pending
  // retry and stop it from within itself.
  interstitialRetry_ = 0;
  interstitial.reset();
  RequestInterstitial();
}

void AdsController::ShowInterstitial() {
  // The switch is read at each showing, so it also holds back an ad that was loaded earlier.
  if (engine()->prefs().get_string(kAdsEnabledKey) != "Yes") return;
  if (IsInterstitialLoaded()) interstitial->show();
}

bool AdsController::IsInterstitialLoaded() const { return interstitial && interstitial->is_loaded(); }

// ---------------------------------------------------------------------------------------------
// Rewarded

void AdsController::RequestRewardedAd() {
  if (rewardedRetry_ != 0) {
    stop_sequence(rewardedRetry_);
    rewardedRetry_ = 0;
  }
  // The old ad is released here; one still on screen stays there until the player closes it.
  rewardedAd = network().create_rewarded(androidRewarededId);
  rewardedAd->load(CreateAdRequest());
  engine::Weak<AdsController> self(this);
  rewardedAd->on_failed_to_load([self](const services::AdError&) {
    if (AdsController* c = self.get(); c && c->rewardedRetry_ == 0)
      c->rewardedRetry_ = c->start_sequence(c->rewarded_retry());
  });
  rewardedAd->on_loaded([self] {
    if (AdsController* c = self.get()) c->OnRewardedAdLoaded.invoke();
  });
  // Only notes the reward; the caller's callback waits until the ad closes.
  rewardedAd->on_user_earned_reward([self](const services::Reward&) {
    if (AdsController* c = self.get()) c->rewardedAdWatched = true;
  });
  rewardedAd->on_closed([self] {
    AdsController* c = self.get();
    if (!c) return;
    // The next ad is requested before the callback runs, so the callback already finds a new load
    // under way.
    c->RequestRewardedAd();
    // The member is emptied before the call, so a callback is told once, and one that calls
    // ShowRewardedAd again can store its successor without having it wiped here.
    if (auto callback = std::exchange(c->rewardedAdCallback, nullptr)) callback(c->rewardedAdWatched);
    c->rewardedAdWatched = false;
  });
}

engine::Sequence AdsController::rewarded_retry() {
  co_await engine::wait_seconds(kRetrySeconds);
  // Cleared before the request for the same reason as in interstitial_retry.
  rewardedRetry_ = 0;
  RequestRewardedAd();
}

void AdsController::ShowRewardedAd(std::function<void(bool)> callback) {
  if (!IsRewardedAdLoaded()) return;
  // Callback and flag are set before show(), so a reward reported from then on counts for this
  // showing and not for an earlier one.
  rewardedAdCallback = std::move(callback);
  rewardedAdWatched = false;
  rewardedAd->show();
  // The network refuses to cover another advert; then this callback would answer for a later one.
  if (rewardedAd->is_loaded()) rewardedAdCallback = nullptr;
}

bool AdsController::IsRewardedAdLoaded() const { return rewardedAd && rewardedAd->is_loaded(); }

// ---------------------------------------------------------------------------------------------
// Consent and switches

void AdsController::DisableAds() {
  engine()->prefs().set_string(kAdsEnabledKey, "No");
  interstitial.reset();
}

void AdsController::UpdateGDPRConsentState() {
  engine::Weak<AdsController> self(this);
  consent().request_consent_again([self](services::ConsentState state) {
    if (AdsController* c = self.get()) c->on_consent_again(state);
  });
}

void AdsController::on_consent_again(services::ConsentState state) {
  const bool personalised = state == services::ConsentState::Personalized;
  // The same answer keeps the loaded ads. A changed one makes them stale, because their requests
  // carried the old "npa" value, so both are requested anew; a banner already held is left alone.
  if (personalised == personalizedAds) return;
  personalizedAds = personalised;
  interstitial.reset();
  RequestInterstitial();
  RequestRewardedAd();
}

bool AdsController::IsGDPRApplicable() const { return consent().is_gdpr_applicable(); }

}  // namespace game
