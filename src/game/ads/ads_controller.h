#pragma once
// The one object through which the game uses advertising. It lives for the whole app run: it
// asks the consent service whether the player accepts personalised adverts, initialises the ads
// network, keeps an interstitial loaded (reloading it after each showing, retrying a failed load
// every 30 s of game time) and offers banner and rewarded adverts on demand.
//
// Everything runs on the main thread; the network's and the consent service's answers arrive
// there too. The listener lists may be changed from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "game/ads/listener_list.h"
#include "game/ads/singleton.h"
#include "game/profile/pref_keys.h"
#include "services/ads/ads_network.h"
#include "services/consent/consent_service.h"

namespace game {

// The keys live in the one table of preference keys.
inline constexpr std::string_view kAdsStatusIsSetKey = kAdsStatusIsSet.name;
inline constexpr std::string_view kAdsEnabledKey = kAdsEnabled.name;

// The network's public test ids, which test mode puts in place of the real ones.
inline constexpr std::string_view kTestAppId = "ca-app-pub-3940256099942544~3347511713";
inline constexpr std::string_view kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
inline constexpr std::string_view kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

enum class BannerPosition : std::int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// Any value outside 0..4 counts as SmartBanner.
enum class BannerSize : std::int32_t { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

// The network's size for a banner size: 320x50, 300x250, 468x60, 728x90, or the smart banner.
services::AdSize GetAdSize(BannerSize size);
// The position unchanged when it is 0..6, otherwise Bottom.
services::AdPosition GetAdPosition(BannerPosition position);

using OnInterstitialAdLoadedAction = ListenerList::Listener;
using OnRewardedAdLoadedAction = ListenerList::Listener;

class AdsController : public engine::Cloneable<AdsController, Singleton<AdsController>> {
 public:
  static constexpr std::string_view kTypeName = "AdsController";
  static constexpr double kRetrySeconds = 30;  // [Units: s, game time] after a failed load

  AdsController() = default;
  // A copy carries the settings only; ads, callback and listeners belong to the original.
  AdsController(const AdsController& other);

  // --- the ads now held (none until requested) ---
  std::unique_ptr<services::BannerView> bannerView;
  std::unique_ptr<services::InterstitialAd> interstitial;
  std::unique_ptr<services::RewardedAd> rewardedAd;

  // --- settings ---
  bool testMode = false;  // use the network's public test ids (set at start-up)
  std::string androidAppId;
  std::string androidBannerId;
  std::string androidInterstitialId;
  std::string androidRewarededId;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  BannerSize bannerSize = BannerSize::SmartBanner;
  std::string privacyPolicyURL;

  // --- state ---
  bool rewardedAdWatched = false;  // the player earned the reward of the rewarded ad on screen
  std::function<void(bool)> rewardedAdCallback;
  ListenerList OnInterstitialAdLoaded;  // told when an interstitial has loaded
  ListenerList OnRewardedAdLoaded;      // told when a rewarded ad has loaded
  bool personalizedAds = false;         // the consent answer: true only for personalised

  // --- banner ---
  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void ChangeBannerPosition(BannerPosition position);
  void ChangeBannerSize(BannerSize size);
  // [Units: dp; a smart banner's width is the screen's in px, which on the desktop is the same]
  std::int32_t GetBannerWidth() const;
  std::int32_t GetBannerHeight() const;
  // After 30 s of game time, destroys the banner and requests a new one.
  void ReRequestBanner();

  // --- interstitial ---
  void RequestInterstitial();
  // Shows it only when "AdsEnabled" is "Yes" and it has loaded; a refused request is dropped.
  void ShowInterstitial();
  bool IsInterstitialLoaded() const;

  // --- rewarded ---
  void RequestRewardedAd();
  // Shows it if loaded; the callback is told once, when the ad closes, whether the reward was
  // earned. When it is not loaded nothing happens and the callback is never told.
  void ShowRewardedAd(std::function<void(bool)> callback);
  bool IsRewardedAdLoaded() const;

  // --- consent and switches ---
  // Stores "No" under "AdsEnabled" and destroys the interstitial; banners and rewarded ads stay.
  void DisableAds();
  // Lets the player answer the consent question again; a changed answer reloads both ads.
  void UpdateGDPRConsentState();
  bool IsGDPRApplicable() const;

  // The request every load uses: "npa" "0" when personalised, "1" otherwise; test device "SIMULATOR".
  services::AdRequest CreateAdRequest() const;

  void wake() override;
  void start() override;

 private:
  services::AdsNetwork& network() const;
  services::ConsentService& consent() const;
  void on_consent(services::ConsentState state);
  void on_consent_again(services::ConsentState state);
  engine::Sequence interstitial_retry();
  engine::Sequence rewarded_retry();
  engine::Sequence banner_retry();

  // One retry of each kind at a time; a fresh request supersedes a pending one.
  engine::SequenceId interstitialRetry_ = 0;
  engine::SequenceId rewardedRetry_ = 0;
  engine::SequenceId bannerRetry_ = 0;
};

}  // namespace game
