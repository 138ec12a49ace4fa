#pragma once
// A stand-in for the phone's ads network, so that every path of the game's ads code runs on a
// desktop and in tests. It makes no network traffic of any kind: a load completes after a
// short delay of real time and fails at the rate in its settings; every request is recorded.
//
// Events (loaded, failed to load, closed, reward earned) are queued and told on the main
// thread, in the input stage of a later frame, never from inside the call that caused them.
//
// What is on screen is plain state here (full_screen(), visible_banners()); the panels that draw
// it live in ads_panels.h and only read that state and call close_full_screen().
//
//   auto& network = engine.system<services::AdsNetwork>();
//   network.initialize("app id");
//   std::unique_ptr<services::InterstitialAd> ad = network.create_interstitial("unit id");
//   ad->on_loaded([] { ... });
//   ad->load(services::AdRequest::Builder().add_extra("npa", "1").build());
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/util/random.h"
#include "services/ads/ad_types.h"

namespace services {

class AdsNetwork;

namespace detail {
struct AdState;  // shared by a handle, the network's queued events and the screen
}

struct AdsNetworkSettings {
  double load_seconds = 1.0;    // [Units: s, real time] [Limit: >= 0] from load() to loaded or failed
  float failure_rate = 0.0f;    // [Limit: 0..1] share of loads that fail with "no fill"
  double reward_seconds = 5.0;  // [Units: s, real time] [Limit: >= 0] a rewarded ad plays this long before it rewards
  Reward reward{"Reward", 1};   // what a watched rewarded ad grants
};

// What every ad handle can do. A handle is owned by whoever created it and must not outlive the
// network. Destroying it (or the handle) cancels its load and drops its pending load events;
// an ad already on screen stays until the player closes it, and its closed and reward events
// still come, because the player is looking at it.
class AdHandle {
 public:
  virtual ~AdHandle();
  AdHandle(const AdHandle&) = delete;
  AdHandle& operator=(const AdHandle&) = delete;

  AdFormat format() const;
  const std::string& unit_id() const;
  // Starts loading (again). Ignored, with a warning, on a destroyed ad or one on screen.
  void load(const AdRequest& request);
  void destroy();
  bool destroyed() const;
  bool is_loaded() const;

  // Listeners are told on the main thread, in the order they were added.
  void on_loaded(std::function<void()> listener);
  void on_failed_to_load(std::function<void(const AdError&)> listener);

 protected:
  AdHandle(AdsNetwork& network, std::shared_ptr<detail::AdState> state);
  AdsNetwork* network_;
  std::shared_ptr<detail::AdState> state_;
};

// A banner appears as soon as it has loaded, unless hidden.
class BannerView : public AdHandle {
 public:
  AdSize size() const;
  AdPosition position() const;
  void show();
  void hide();
  bool hidden() const;

 private:
  friend class AdsNetwork;
  using AdHandle::AdHandle;
};

// A full-screen ad shown between two moments of play; spent once shown.
class InterstitialAd : public AdHandle {
 public:
  // Puts the loaded ad on screen; ignored, with a warning, when not loaded or when another
  // full-screen ad is already on screen.
  void show();
  void on_closed(std::function<void()> listener);

 private:
  friend class AdsNetwork;
  using AdHandle::AdHandle;
};

// A full-screen ad that rewards the player after it has played for the settings' reward time.
class RewardedAd : public AdHandle {
 public:
  void show();
  void on_closed(std::function<void()> listener);
  void on_user_earned_reward(std::function<void(const Reward&)> listener);

 private:
  friend class AdsNetwork;
  using AdHandle::AdHandle;
};

class AdsNetwork : public engine::System {
 public:
  explicit AdsNetwork(engine::Engine& engine);
  ~AdsNetwork() override;

  AdsNetworkSettings settings;
  // The source of load failures; separate from the game's, so ads never shift gameplay draws.
  engine::Random& random() { return random_; }

  // Loads before this fail with kErrorNotInitialised.
  void initialize(std::string app_id);
  bool initialized() const { return initialized_; }
  const std::string& app_id() const { return app_id_; }

  std::unique_ptr<BannerView> create_banner(std::string unit_id, AdSize size, AdPosition position);
  std::unique_ptr<InterstitialAd> create_interstitial(std::string unit_id);
  std::unique_ptr<RewardedAd> create_rewarded(std::string unit_id);

  // --- the record, for tests ---
  struct RecordedRequest {
    AdFormat format = AdFormat::interstitial;
    std::string unit_id;
    AdRequest request;
    AdSize size{};                          // banners only
    AdPosition position = AdPosition::Bottom;  // banners only
  };
  const std::vector<RecordedRequest>& requests() const { return requests_; }
  std::size_t request_count(AdFormat format) const;
  void clear_requests() { requests_.clear(); }
  // How many ads of the format have been put on screen.
  int show_count(AdFormat format) const;

  // --- the screen ---
  struct FullScreenAd {
    AdFormat format = AdFormat::interstitial;
    std::string unit_id;
    double reward_seconds_left = 0;  // [Units: s] rewarded only; 0 once rewarded
    bool reward_earned = false;
  };
  // The full-screen ad on screen, if any.
  std::optional<FullScreenAd> full_screen() const;
  // The close control of the full-screen ad; its closed event follows on the main thread.
  void close_full_screen();

  // A banner's strip in screen pixels, y measured down from the top edge.
  struct BannerStrip {
    std::string unit_id;
    AdPosition position = AdPosition::Bottom;
    AdSize size{};
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::vector<BannerStrip> visible_banners() const;
  // The same into `out`, reusing its entries, so a reader that runs every frame allocates nothing.
  void visible_banners(std::vector<BannerStrip>& out) const;

  // Delivers the events that are due.
  void input_stage() override;

 private:
  friend class AdHandle;
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedAd;

  struct Pending;
  std::shared_ptr<detail::AdState> make_state(AdFormat format, std::string unit_id);
  void start_load(const std::shared_ptr<detail::AdState>& ad, const AdRequest& request);
  void show_full_screen(const std::shared_ptr<detail::AdState>& ad);
  double now() const;

  engine::Engine* engine_;
  engine::Random random_;
  bool initialized_ = false;
  std::string app_id_;
  std::vector<RecordedRequest> requests_;
  int shows_[3] = {0, 0, 0};
  std::vector<Pending> pending_;
  std::vector<std::weak_ptr<detail::AdState>> banners_;
  std::shared_ptr<detail::AdState> on_screen_;
  double reward_at_ = 0;
};

}  // namespace services
