/*
 * Simulates loading, showing and closing adverts on the engine's unscaled clock. A handle passes
 * its calls to the network with a shared AdState, and a load or a close becomes a Pending entry
 * that input_stage later turns into a status change or listener calls. Only one full-screen ad can
 * be up at a time, held in on_screen_. An ad must be loaded before it can be shown, and loaded
 * again after it closes. Serial numbers on the loads keep an outdated result from reaching an ad
 * that was reloaded or destroyed.
 */
#include "services/ads/ads_network.h"

#include <algorithm>
#include <utility>

#include "engine/util/log.h"

namespace services {

namespace detail {

// One ad's state, owned jointly by its handle, the screen and a queued closed event, while
// banners_ and queued loads hold it weakly. A load moves the status to loading and then to loaded
// or failed; a show moves loaded to on_screen, and closing makes it spent.
struct AdState {
  enum class Status { idle, loading, loaded, failed, on_screen, spent };

  AdFormat format = AdFormat::interstitial;
  std::string unit_id;
  AdSize size{};
  AdPosition position = AdPosition::Bottom;
  Status status = Status::idle;
  bool destroyed = false;
  bool hidden = false;         // banners
  bool ever_loaded = false;    // banners keep their strip while they reload
  bool reward_earned = false;  // rewarded, while on screen
  // Raised by each accepted load and by destroy, so a queued result counts only while its own
  // serial still matches.
  std::uint64_t load_serial = 0;

  std::vector<std::function<void()>> loaded;
  std::vector<std::function<void(const AdError&)>> failed;
  std::vector<std::function<void()>> closed;
  std::vector<std::function<void(const Reward&)>> rewarded;
};

}  // namespace detail

namespace {

using Status = detail::AdState::Status;

const char* format_name(AdFormat f) {
  switch (f) {
    case AdFormat::banner: return "Banner";
    case AdFormat::interstitial: return "Interstitial";
    case AdFormat::rewarded: return "Rewarded ad";
  }
  return "Ad";
}

// Listeners may add listeners or drop the handle while they run, so each call works on a copy.
template <class Listener, class... Args>
void tell(std::vector<Listener> listeners, const Args&... args) {
  // Calling an empty std::function would throw, so empty listeners are passed over.
  for (auto& l : listeners)
    if (l) l(args...);
}

}  // namespace

// An event waiting for input_stage. A load_done entry uses ad, serial, fails and error; a closed
// entry uses only shown.
struct AdsNetwork::Pending {
  enum class Kind { load_done, closed };
  Kind kind = Kind::load_done;
  double at = 0;
  std::weak_ptr<detail::AdState> ad;   // a load's result is dropped when the ad is gone
  std::shared_ptr<detail::AdState> shown;  // a closed ad is told even if its handle is gone
  std::uint64_t serial = 0;
  bool fails = false;
  AdError error;
};

// ---------------------------------------------------------------------------------------------
// Handles

AdHandle::AdHandle(AdsNetwork& network, std::shared_ptr<detail::AdState> state)
    : network_(&network), state_(std::move(state)) {}

// The state can outlive the handle when the screen or a queued closed event still holds it.
AdHandle::~AdHandle() { destroy(); }

AdFormat AdHandle::format() const { return state_->format; }
const std::string& AdHandle::unit_id() const { return state_->unit_id; }
void AdHandle::load(const AdRequest& request) { network_->start_load(state_, request); }
bool AdHandle::destroyed() const { return state_->destroyed; }
bool AdHandle::is_loaded() const { return !state_->destroyed && state_->status == Status::loaded; }

void AdHandle::destroy() {
  if (state_->destroyed) return;
  state_->destroyed = true;
  ++state_->load_serial;  // a load in flight no longer reports
  // Only a loading ad changes status; one on screen stays on_screen, so its reward and close go on
  // as usual.
  if (state_->status == Status::loading) state_->status = Status::idle;
}

void AdHandle::on_loaded(std::function<void()> listener) { state_->loaded.push_back(std::move(listener)); }
void AdHandle::on_failed_to_load(std::function<void(const AdError&)> listener) {
  state_->failed.push_back(std::move(listener));
}

AdSize BannerView::size() const { return state_->size; }
AdPosition BannerView::position() const { return state_->position; }
void BannerView::show() { state_->hidden = false; }
void BannerView::hide() { state_->hidden = true; }
bool BannerView::hidden() const { return state_->hidden; }

void InterstitialAd::show() { network_->show_full_screen(state_); }
void InterstitialAd::on_closed(std::function<void()> listener) { state_->closed.push_back(std::move(listener)); }

void RewardedAd::show() { network_->show_full_screen(state_); }
void RewardedAd::on_closed(std::function<void()> listener) { state_->closed.push_back(std::move(listener)); }
void RewardedAd::on_user_earned_reward(std::function<void(const Reward&)> listener) {
  state_->rewarded.push_back(std::move(listener));
}

// ---------------------------------------------------------------------------------------------
// The network

AdsNetwork::AdsNetwork(engine::Engine& engine) : engine_(&engine), random_(0x5eed) {}
AdsNetwork::~AdsNetwork() = default;

// Unscaled time keeps loads and the reward countdown running while the game is slowed or paused.
double AdsNetwork::now() const { return engine_->time().unscaled_now(); }

void AdsNetwork::initialize(std::string app_id) {
  app_id_ = std::move(app_id);
  initialized_ = true;
}

std::shared_ptr<detail::AdState> AdsNetwork::make_state(AdFormat format, std::string unit_id) {
  auto s = std::make_shared<detail::AdState>();
  s->format = format;
  s->unit_id = std::move(unit_id);
  return s;
}

std::unique_ptr<BannerView> AdsNetwork::create_banner(std::string unit_id, AdSize size, AdPosition position) {
  auto s = make_state(AdFormat::banner, std::move(unit_id));
  s->size = size;
  s->position = position;
  // Dead entries are swept out here, when the next banner is made; until then visible_banners
  // skips them.
  std::erase_if(banners_, [](const auto& w) { return w.expired(); });
  banners_.push_back(s);
  return std::unique_ptr<BannerView>(new BannerView(*this, std::move(s)));
}

std::unique_ptr<InterstitialAd> AdsNetwork::create_interstitial(std::string unit_id) {
  return std::unique_ptr<InterstitialAd>(new InterstitialAd(*this, make_state(AdFormat::interstitial, std::move(unit_id))));
}

std::unique_ptr<RewardedAd> AdsNetwork::create_rewarded(std::string unit_id) {
  return std::unique_ptr<RewardedAd>(new RewardedAd(*this, make_state(AdFormat::rewarded, std::move(unit_id))));
}

void AdsNetwork::start_load(const std::shared_ptr<detail::AdState>& ad, const AdRequest& request) {
  if (ad->destroyed) {
    engine::log::warning(std::string(format_name(ad->format)) + " was destroyed and cannot load");
    return;
  }
  if (ad->status == Status::on_screen) {
    engine::log::warning(std::string(format_name(ad->format)) + " is on screen and cannot load");
    return;
  }
  // Recorded before the outcome is decided, so requests that go on to fail are in the record too.
  requests_.push_back({ad->format, ad->unit_id, request, ad->size, ad->position});

  Pending p;
  p.kind = Pending::Kind::load_done;
  p.at = now() + std::max(0.0, settings.load_seconds);
  p.ad = ad;
  // Loading twice in a row queues serials 1 and 2 while the ad holds 2, so the first result is
  // dropped and only the second is told.
  p.serial = ++ad->load_serial;
  // Success or failure is settled now, not on delivery: calling initialize while this load waits
  // does not rescue it. A random number is drawn only for a rate strictly between 0 and 1, so the
  // two extremes leave the random sequence untouched.
  if (!initialized_) {
    p.fails = true;
    p.error = {kErrorNotInitialised, "Ads network not initialised"};
  } else if (settings.failure_rate >= 1 || (settings.failure_rate > 0 && random_.value() < settings.failure_rate)) {
    p.fails = true;
    p.error = {kErrorNoFill, "No fill"};
  }
  // An ad that was loaded cannot be shown again until this new load arrives.
  ad->status = Status::loading;
  pending_.push_back(std::move(p));
}

void AdsNetwork::show_full_screen(const std::shared_ptr<detail::AdState>& ad) {
  if (ad->destroyed || ad->status != Status::loaded) {
    engine::log::warning(std::string(format_name(ad->format)) + " is not loaded and cannot be shown");
    return;
  }
  if (on_screen_) {
    engine::log::warning(std::string(format_name(ad->format)) + " cannot be shown over another advert");
    return;
  }
  ad->status = Status::on_screen;
  ad->reward_earned = false;
  on_screen_ = ad;
  // The moment of the reward is fixed at showing, so a later change to reward_seconds does not
  // move it.
  reward_at_ = now() + std::max(0.0, settings.reward_seconds);
  ++shows_[static_cast<int>(ad->format)];
}

void AdsNetwork::close_full_screen() {
  if (!on_screen_) return;
  on_screen_->status = Status::spent;
  Pending p;
  p.kind = Pending::Kind::closed;
  p.at = now();
  // The event takes over the screen's reference, which keeps the listeners alive until the close
  // is told even if the handle has gone.
  p.shown = std::move(on_screen_);
  on_screen_.reset();
  pending_.push_back(std::move(p));
}

std::optional<AdsNetwork::FullScreenAd> AdsNetwork::full_screen() const {
  if (!on_screen_) return std::nullopt;
  FullScreenAd f;
  f.format = on_screen_->format;
  f.unit_id = on_screen_->unit_id;
  f.reward_earned = on_screen_->reward_earned;
  // The clamp covers the time between the moment falling due and input_stage marking the reward.
  if (f.format == AdFormat::rewarded && !f.reward_earned) f.reward_seconds_left = std::max(0.0, reward_at_ - now());
  return f;
}

std::vector<AdsNetwork::BannerStrip> AdsNetwork::visible_banners() const {
  std::vector<BannerStrip> out;
  visible_banners(out);
  return out;
}

void AdsNetwork::visible_banners(std::vector<BannerStrip>& out) const {
  std::size_t count = 0;
  const int sw = engine_->screen().width();
  const int sh = engine_->screen().height();
  for (const auto& w : banners_) {
    auto s = w.lock();
    // A banner that is reloading, or whose reload failed, still passes, because ever_loaded is
    // never cleared.
    if (!s || s->destroyed || s->hidden || !s->ever_loaded) continue;
    // Entries left from the last call are overwritten first, so every field must be set below or
    // it would keep an old banner's value.
    if (count == out.size()) out.emplace_back();
    BannerStrip& b = out[count++];
    b.unit_id = s->unit_id;
    b.position = s->position;
    b.size = s->size;
    b.width = s->size.is_smart() ? sw : s->size.width;
    // A smart banner on a 1280 by 720 screen is 1280 wide and 50 high.
    b.height = s->size.is_smart() ? smart_banner_height(sh) : s->size.height;
    const int centre_x = (sw - b.width) / 2;
    switch (s->position) {
      case AdPosition::Top: b.x = centre_x; b.y = 0; break;
      case AdPosition::TopLeft: b.x = 0; b.y = 0; break;
      case AdPosition::TopRight: b.x = sw - b.width; b.y = 0; break;
      case AdPosition::BottomLeft: b.x = 0; b.y = sh - b.height; break;
      case AdPosition::BottomRight: b.x = sw - b.width; b.y = sh - b.height; break;
      case AdPosition::Center: b.x = centre_x; b.y = (sh - b.height) / 2; break;
      case AdPosition::Bottom:
      default: b.x = centre_x; b.y = sh - b.height; break;
    }
  }
  // Cuts off entries left over from a call that found more banners.
  out.resize(count);
}

std::size_t AdsNetwork::request_count(AdFormat format) const {
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(), [&](const RecordedRequest& r) { return r.format == format; }));
}

// The format's value is the index, so shows_ needs one slot for each AdFormat.
int AdsNetwork::show_count(AdFormat format) const { return shows_[static_cast<int>(format)]; }

void AdsNetwork::input_stage() {
  const double t = now();

  // A rewarded ad that has played long enough rewards the player while it is still on screen.
  if (on_screen_ && on_screen_->format == AdFormat::rewarded && !on_screen_->reward_earned && t >= reward_at_) {
    // Set before the listeners run, so one showing rewards at most once.
    on_screen_->reward_earned = true;
    // A listener may close the ad, which empties on_screen_; this copy keeps the state alive
    // through the call.
    auto keep = on_screen_;
    tell(keep->rewarded, settings.reward);
  }

  if (pending_.empty()) return;
  // Only what is due now; events that listeners cause wait for a later frame.
  std::vector<Pending> due;
  // Entries still waiting go to the front and due ones to the back, each group in queue order.
  // With t at 2 and entries due at 3, 1 and 2, the one at 3 stays and 1 and 2 are told in that
  // order.
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.at > t; });
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());

  for (Pending& p : due) {
    if (p.kind == Pending::Kind::closed) {
      tell(p.shown->closed);
      continue;
    }
    std::shared_ptr<detail::AdState> ad = p.ad.lock();
    // Checked just before each event, because a listener told earlier in this loop may have
    // destroyed or reloaded the ad.
    if (!ad || ad->destroyed || ad->load_serial != p.serial || ad->status != Status::loading) continue;
    if (p.fails) {
      ad->status = Status::failed;
      tell(ad->failed, p.error);
    } else {
      // The status changes before the listeners are told, so a loaded listener can call show() at
      // once.
      ad->status = Status::loaded;
      ad->ever_loaded = true;
      tell(ad->loaded);
    }
  }
}

}  // namespace services
