#include "services/ads/ads_panels.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/panel_layout.h"

namespace services {

namespace {

using engine::Color;
using engine::Vec2;
using engine::ui::FontStyle;
using engine::ui::TextAnchor;

// The adverts look like the network's, not the game's: a near-black screen, a light card.
const Color kBackdrop = Color::from_bytes(12, 14, 17);
const Color kHeader = Color::from_bytes(28, 32, 37);
const Color kHeaderText = Color::from_bytes(210, 213, 217);
const Color kCloseFace = Color::from_bytes(236, 236, 236);
const Color kDarkText = Color::from_bytes(24, 24, 24);
const Color kCard = Color::from_bytes(242, 242, 240);
const Color kCardText = Color::from_bytes(60, 60, 60);
const Color kCardNote = Color::from_bytes(118, 118, 118);
const Color kLightText = Color::from_bytes(236, 236, 236);
const Color kBarBack = Color::from_bytes(48, 52, 58);
const Color kBarFill = Color::from_bytes(64, 176, 144);
const Color kStrip = Color::from_bytes(34, 38, 44);
const Color kStripText = Color::from_bytes(210, 212, 215);

constexpr int kRewardEarned = 0;  // the countdown figure once the reward has come

// Where a banner position pins a strip, as a point of the canvas (y up).
Vec2 banner_point(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1};
    case AdPosition::TopLeft:
      return {0, 1};
    case AdPosition::TopRight:
      return {1, 1};
    case AdPosition::BottomLeft:
      return {0, 0};
    case AdPosition::BottomRight:
      return {1, 0};
    case AdPosition::Center:
      return {0.5f, 0.5f};
    case AdPosition::Bottom:
    default:
      return {0.5f, 0};
  }
}

std::string banner_caption(const AdsNetwork::BannerStrip& b) {
  if (b.size.is_smart()) return "Test ad \u00b7 smart banner";
  return "Test ad \u00b7 " + std::to_string(b.size.width) + " \u00d7 " + std::to_string(b.size.height);
}

}  // namespace

AdsPanels::AdsPanels(engine::Engine& engine) : engine_(&engine), network_(&engine.system<AdsNetwork>()) {}

void AdsPanels::animate_stage() {
  sync_full_screen();
  sync_banners();
}

// ---------------------------------------------------------------------------------------------
// The full-screen advert

void AdsPanels::build_full_screen() {
  full_ = FullScreen{};
  engine::SceneObject& root = panel::survivor_canvas(*engine_, std::string(kFullScreenName), kFullScreenSortOrder);
  full_.root = &root;

  // Opaque and catching the pointer: the game beneath is out of sight and out of reach.
  panel::box(root, "AdBackdrop", panel::fill(), kBackdrop, panel::kCatchesPointer);

  engine::SceneObject& header = panel::box(root, "AdHeader", panel::top(64, 0), kHeader).object();
  panel::label(header, "AdLabel", panel::at({0, 0.5f}, {420, 40}, {24, 0}), "ADVERTISEMENT",
               {.size = 20, .style = FontStyle::bold, .alignment = TextAnchor::middle_left, .color = kHeaderText});
  AdsNetwork* network = network_;
  engine::ui::Button& close = panel::button(header, std::string(kCloseName), panel::at({1, 0.5f}, {150, 44}, {-12, 0}),
                                            kCloseFace, [network] { network->close_full_screen(); });
  panel::label(close.object(), "Label", panel::fill(), "Close \u00d7",
               {.size = 20, .style = FontStyle::bold, .color = kDarkText});

  engine::SceneObject& card = panel::box(root, "AdCard", panel::at({0.5f, 0.5f}, {720, 330}, {0, 24}), kCard).object();
  panel::label(card, "AdTitle", panel::top(90, 36, 20), "Test ad",
               {.size = 72, .style = FontStyle::bold, .color = kDarkText});
  full_.kind = &panel::label(card, "AdKind", panel::top(40, 140, 20), "", {.size = 28, .color = kCardText});
  full_.unit =
      &panel::label(card, "AdUnit", panel::top(30, 196, 20), "", {.size = 18, .color = kCardNote, .wrap = false});
  panel::label(card, "AdNote", panel::top(30, 244, 20), "An offline test advert: nothing is sent anywhere.",
               {.size = 18, .color = kCardNote});

  engine::SceneObject& reward = panel::group(root, "AdReward", panel::at({0.5f, 0}, {720, 80}, {0, 48}));
  full_.reward_row = &reward;
  full_.reward_text = &panel::label(reward, "AdRewardText", panel::top(40, 0), "",
                                    {.size = 26, .style = FontStyle::bold, .color = kLightText});
  panel::Place bar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {0, 0}};
  engine::SceneObject& bar_back = panel::box(reward, "AdRewardBar", bar, kBarBack).object();
  engine::ui::Image& fill = panel::box(bar_back, "Fill", panel::fill(), kBarFill);
  fill.type = engine::ui::ImageType::filled;
  fill.fill_method = engine::ui::FillMethod::horizontal;
  fill.fill_amount = 0;
  full_.reward_fill = &fill;
}

void AdsPanels::sync_full_screen() {
  const std::optional<AdsNetwork::FullScreenAd> ad = network_->full_screen();
  engine::SceneObject* root = full_.root.get();
  if (root && root->destroy_pending()) root = nullptr;
  if (!ad) {
    if (root) root->set_active(false);
    full_.shown_seconds = -1;
    return;
  }
  if (!root) {
    build_full_screen();
    root = full_.root.get();
  }
  root->set_active(true);

  const bool rewarded = ad->format == AdFormat::rewarded;
  panel::set_text(*full_.kind, rewarded ? "Rewarded advert" : "Interstitial advert");
  if (ad->unit_id != full_.unit_id) {
    full_.unit_id = ad->unit_id;
    full_.unit->text = "Ad unit " + ad->unit_id;
  }
  full_.reward_row->set_active(rewarded);
  if (!rewarded) return;

  const int figure =
      ad->reward_earned ? kRewardEarned : std::max(1, static_cast<int>(std::ceil(ad->reward_seconds_left)));
  if (figure != full_.shown_seconds) {
    full_.shown_seconds = figure;
    full_.reward_text->text = figure == kRewardEarned ? "Reward earned \u2014 close the advert to collect it"
                                                      : "Reward in " + std::to_string(figure) + " s";
  }
  const double total = network_->settings.reward_seconds;
  full_.reward_fill->fill_amount = ad->reward_earned || total <= 0
                                       ? 1.0f
                                       : engine::clamp01(static_cast<float>(1.0 - ad->reward_seconds_left / total));
}

engine::SceneObject* AdsPanels::full_screen_panel() const {
  engine::SceneObject* root = full_.root.get();
  return root && root->active_self() && !root->destroy_pending() ? root : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Banners

AdsPanels::Strip& AdsPanels::strip(std::size_t index) {
  engine::SceneObject* root = banners_root_.get();
  if (root && root->destroy_pending()) root = nullptr;
  if (!root) {
    strips_.clear();
    root = &panel::survivor_canvas(*engine_, std::string(kBannersName), kBannerSortOrder);
    banners_root_ = root;
  }
  while (strips_.size() <= index) {
    // The strip catches taps, as a real banner does, so nothing beneath it is touched by mistake.
    engine::ui::Image& face =
        panel::box(*root, std::string(kBannerName), panel::at({0.5f, 0}, {320, 50}), kStrip, panel::kCatchesPointer);
    Strip s;
    s.object = &face.object();
    s.rect = face.object().get_component<engine::ui::RectTransform>();
    s.text =
        &panel::label(face.object(), "Label", panel::fill(4), "", {.size = 18, .color = kStripText, .wrap = false});
    strips_.push_back(s);
  }
  return strips_[index];
}

void AdsPanels::sync_banners() {
  network_->visible_banners(visible_);
  const std::vector<AdsNetwork::BannerStrip>& visible = visible_;
  engine::SceneObject* root = banners_root_.get();
  if (root && root->destroy_pending()) root = nullptr;
  if (!root) strips_.clear();
  if (visible.empty() && !root) return;

  for (std::size_t i = 0; i < visible.size(); ++i) {
    const AdsNetwork::BannerStrip& b = visible[i];
    Strip& s = strip(i);
    const Vec2 point = banner_point(b.position);
    const bool smart = b.size.is_smart();
    s.rect->anchor_min = {smart ? 0.0f : point.x, point.y};
    s.rect->anchor_max = {smart ? 1.0f : point.x, point.y};
    s.rect->pivot = point;
    s.rect->size_delta = {smart ? 0.0f : static_cast<float>(b.width), static_cast<float>(b.height)};
    s.rect->anchored_position = {0, 0};
    s.text->font_size = std::clamp(static_cast<int>(static_cast<float>(b.height) * 0.4f), 12, 22);
    if (!(b.size == s.captioned)) {
      s.captioned = b.size;
      s.text->text = banner_caption(b);
    }
    s.object->set_active(true);
  }
  for (std::size_t i = visible.size(); i < strips_.size(); ++i) strips_[i].object->set_active(false);
  strips_shown_ = visible.size();
  if (banners_root_) banners_root_->set_active(!visible.empty());
}

std::vector<engine::SceneObject*> AdsPanels::banner_strips() const {
  std::vector<engine::SceneObject*> out;
  if (!banners_root_) return out;
  for (std::size_t i = 0; i < strips_shown_ && i < strips_.size(); ++i) out.push_back(strips_[i].object);
  return out;
}

}  // namespace services
