/*
 * Draws what the ads network reports as on screen, using one canvas for the full-screen advert and
 * another for the banner strips. Each animate_stage reads the network's state and brings both
 * canvases into line with it. A canvas is built when first needed, then hidden and shown again
 * rather than rebuilt; if it is being destroyed, it counts as gone and a new one is made. Texts
 * and layouts are remembered and rewritten only when their values change. The close button is the
 * one path back, and the panel disappears at the next sync after the network has dropped the ad.
 */
#include "services/ads/ads_panels.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/ads/house_advert.h"
#include "services/panel_layout.h"

namespace services {

namespace {

using engine::Color;
using engine::Vec2;
using engine::ui::FontStyle;
using engine::ui::TextAnchor;

// The network's own frame round the advert: the "Ad" mark, the close control, the fine print.
const Color kBackdrop = Color::from_bytes(8, 6, 10);
const Color kMark = Color::from_bytes(250, 196, 60);
const Color kDarkText = Color::from_bytes(24, 20, 16);
const Color kCloseFace = Color::from_bytes(0, 0, 0, 150);
const Color kLightText = Color::from_bytes(240, 236, 230);
const Color kFinePrint = Color::from_bytes(200, 190, 184, 170);
const Color kBarBack = Color::from_bytes(48, 52, 58);
const Color kBarFill = Color::from_bytes(64, 176, 144);
const Color kShade = Color::from_bytes(0, 0, 0, 140);
// The advert's own: the game's warm title over its dusk street, its red call to play.
const Color kTitle = Color::from_bytes(246, 232, 206);
const Color kTitleShadow = Color::from_bytes(20, 8, 10, 200);
const Color kAction = Color::from_bytes(214, 74, 46);
const Color kStrip = Color::from_bytes(20, 14, 22);

// Zero is free for this, since a running countdown shows at least 1 and -1 stands for no advert
// shown.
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

// The "Ad" mark: a small amber tag with dark letters, as networks mark what they carry.
engine::ui::Text& mark(engine::SceneObject& parent, const panel::Place& p, int font_size) {
  engine::SceneObject& tag = panel::box(parent, "AdMark", p, kMark).object();
  // The label is returned, not the tag; strip() reaches the tag as the label's parent.
  return panel::label(tag, "AdLabel", panel::fill(), std::string(house_advert::kMark),
                      {.size = font_size, .style = FontStyle::bold, .color = kDarkText, .wrap = false});
}

engine::ui::RawImage& picture(engine::SceneObject& parent, const panel::Place& p) {
  engine::SceneObject& obj = parent.create_child("AdPicture");
  panel::place(obj, p);
  auto& img = obj.add_component<engine::ui::RawImage>();
  img.texture = house_advert::picture();
  // Pointer hits pass the picture by and are left to the backdrop or strip that catches them.
  img.raycast_target = false;
  return img;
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
  // Starts from a clean record, so no pointer or remembered text from an earlier canvas is carried
  // over.
  full_ = FullScreen{};
  engine::SceneObject& root = panel::survivor_canvas(*engine_, std::string(kFullScreenName), kFullScreenSortOrder);
  full_.root = &root;

  // Opaque and catching the pointer: the game beneath is out of sight and out of reach.
  panel::box(root, "AdBackdrop", panel::fill(), kBackdrop, panel::kCatchesPointer);
  full_.picture = &picture(root, panel::fill());

  // The advert: the game's name and line over its street, and the call to play.
  panel::label(root, "AdTitleShadow", panel::top(110, 64 + 4, 0), std::string(house_advert::kTitle),
               {.size = 104, .style = FontStyle::bold, .color = kTitleShadow, .wrap = false})
      .object()
      .get_component<engine::ui::RectTransform>()
      ->anchored_position.x += 4;
  panel::label(root, "AdTitle", panel::top(110, 64, 0), std::string(house_advert::kTitle),
               {.size = 104, .style = FontStyle::bold, .color = kTitle, .wrap = false});
  engine::SceneObject& line_band = panel::box(root, "AdLineBand", panel::at({0.5f, 1}, {560, 46}, {0, -206}), kShade).object();
  panel::label(line_band, "AdLine", panel::fill(), std::string(house_advert::kLine),
               {.size = 28, .color = kLightText, .wrap = false});
  engine::SceneObject& action = panel::box(root, "AdAction", panel::at({1, 0}, {250, 66}, {-36, 44}), kAction).object();
  // Kept because sync_full_screen raises the button when the reward row is showing.
  full_.action = action.get_component<engine::ui::RectTransform>();
  panel::label(action, "Label", panel::fill(), std::string(house_advert::kCallToAction),
               {.size = 30, .style = FontStyle::bold, .color = kLightText, .wrap = false});

  // The network's frame: the mark and what kind of advert it is, the close control, the fine print.
  mark(root, panel::at({0, 1}, {52, 32}, {20, -20}), 20);
  // Left empty here, like the unit and reward texts; sync_full_screen writes them for the ad being
  // shown.
  full_.kind = &panel::label(root, "AdKind", panel::at({0, 1}, {300, 32}, {84, -20}), "",
                             {.size = 16, .alignment = TextAnchor::middle_left, .color = kFinePrint});
  // The button's callback captures the network pointer alone, so it does not depend on this
  // AdsPanels object.
  AdsNetwork* network = network_;
  engine::ui::Button& close = panel::button(root, std::string(kCloseName), panel::at({1, 1}, {140, 46}, {-16, -16}),
                                            kCloseFace, [network] { network->close_full_screen(); });
  panel::label(close.object(), "Label", panel::fill(), "Close \u00d7",
               {.size = 20, .style = FontStyle::bold, .color = kLightText});
  full_.unit = &panel::label(root, "AdUnit", panel::at({0, 0}, {640, 20}, {24, 34}), "",
                             {.size = 13, .alignment = TextAnchor::middle_left, .color = kFinePrint, .wrap = false});
  panel::label(root, "AdNote", panel::at({0, 0}, {640, 20}, {24, 14}), "An offline test advert: nothing is sent anywhere.",
               {.size = 13, .alignment = TextAnchor::middle_left, .color = kFinePrint, .wrap = false});

  engine::SceneObject& reward = panel::box(root, "AdReward", panel::at({0.5f, 0}, {600, 84}, {0, 40}), kShade).object();
  full_.reward_row = &reward;
  full_.reward_text = &panel::label(reward, "AdRewardText", panel::top(40, 10), "",
                                    {.size = 26, .style = FontStyle::bold, .color = kLightText});
  panel::Place bar{{0, 0}, {1, 0}, {0.5f, 0}, {-40, 12}, {0, 16}};
  engine::SceneObject& bar_back = panel::box(reward, "AdRewardBar", bar, kBarBack).object();
  engine::ui::Image& fill = panel::box(bar_back, "Fill", panel::fill(), kBarFill);
  // A filled image shows just the fill_amount share of itself, so progress is one number from 0 to
  // 1 and the bar needs no resizing.
  fill.type = engine::ui::ImageType::filled;
  fill.fill_method = engine::ui::FillMethod::horizontal;
  fill.fill_amount = 0;
  full_.reward_fill = &fill;
}

void AdsPanels::sync_full_screen() {
  const std::optional<AdsNetwork::FullScreenAd> ad = network_->full_screen();
  engine::SceneObject* root = full_.root.get();
  // A canvas already marked for destruction must not be reused, so it is treated as missing and
  // replaced.
  if (root && root->destroy_pending()) root = nullptr;
  if (!ad) {
    if (root) root->set_active(false);
    // No countdown figure equals -1, so the next rewarded advert is sure to write its text afresh.
    full_.shown_seconds = -1;
    return;
  }
  if (!root) {
    build_full_screen();
    root = full_.root.get();
  }
  root->set_active(true);
  // The picture covers the screen whatever its shape, cut at the sides or the top.
  if (auto* rt = root->get_component<engine::ui::RectTransform>()) {
    const engine::ui::Rect r = rt->rect();
    // A canvas without height would make the aspect a division by zero; the picture keeps its last
    // crop instead.
    if (r.height > 0) {
      const float aspect = r.width / r.height;
      const float picture = static_cast<float>(house_advert::kPictureWidth) / house_advert::kPictureHeight;
      // The crop is centred and keeps the picture's proportions. For a picture twice as wide as it
      // is tall, a 2.5 aspect shows the full width and the middle 0.8 of the height, starting at
      // 0.1; a 1.5 aspect shows the full height and the middle 0.75 of the width, starting at
      // 0.125.
      full_.picture->uv_rect = aspect >= picture ? engine::ui::Rect{0, 0.5f - picture / aspect / 2, 1, picture / aspect}
                                                 : engine::ui::Rect{0.5f - aspect / picture / 2, 0, aspect / picture, 1};
    }
  }

  const bool rewarded = ad->format == AdFormat::rewarded;
  panel::set_text(*full_.kind, rewarded ? "Rewarded advert" : "Interstitial advert");
  // The text is rebuilt only when the unit changes, not on each frame.
  if (ad->unit_id != full_.unit_id) {
    full_.unit_id = ad->unit_id;
    full_.unit->text = "Ad unit " + ad->unit_id;
  }
  // The canvas serves both formats, so the row is switched both ways: an interstitial after a
  // rewarded ad has to hide it again.
  full_.reward_row->set_active(rewarded);
  // Clear of the countdown's row on a screen as narrow as 4:3.
  full_.action->anchored_position.y = rewarded ? 140.0f : 44.0f;
  if (!rewarded) return;

  // Rounded up, so 4.2 seconds left reads 5. The floor of 1 keeps a countdown that has run out,
  // but has not yet been marked as earned, from showing the earned message early.
  const int figure =
      ad->reward_earned ? kRewardEarned : std::max(1, static_cast<int>(std::ceil(ad->reward_seconds_left)));
  // The label changes about once a second, while the bar below moves on every sync.
  if (figure != full_.shown_seconds) {
    full_.shown_seconds = figure;
    full_.reward_text->text = figure == kRewardEarned ? "Reward earned \u2014 close the advert to collect it"
                                                      : "Reward in " + std::to_string(figure) + " s";
  }
  const double total = network_->settings.reward_seconds;
  // With 5 seconds in total and 2 left the bar stands at 0.6. A total of zero or less gives a full
  // bar and avoids the division, and the clamp covers a reward_seconds that was changed while the
  // advert runs.
  full_.reward_fill->fill_amount = ad->reward_earned || total <= 0
                                       ? 1.0f
                                       : engine::clamp01(static_cast<float>(1.0 - ad->reward_seconds_left / total));
}

// Gives null when the canvas is hidden or being destroyed, so a non-null result means the advert
// is up.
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
    // The strips hold raw pointers to objects under the old canvas, so they are forgotten along
    // with it.
    strips_.clear();
    root = &panel::survivor_canvas(*engine_, std::string(kBannersName), kBannerSortOrder);
    banners_root_ = root;
  }
  // Builds as many strips as it takes to reach the index; earlier ones are kept. The sizes given
  // here are placeholders that lay_out and sync_banners replace.
  while (strips_.size() <= index) {
    // The strip catches taps, as a real banner does, so nothing beneath it is touched by mistake.
    engine::ui::Image& face =
        panel::box(*root, std::string(kBannerName), panel::at({0.5f, 0}, {320, 50}), kStrip, panel::kCatchesPointer);
    engine::SceneObject& f = face.object();
    Strip s;
    s.object = &f;
    s.rect = f.get_component<engine::ui::RectTransform>();
    s.picture = &picture(f, panel::at({0, 0.5f}, {80, 50}));
    s.title = &panel::label(f, "AdTitle", panel::at({0, 0.5f}, {100, 20}), std::string(house_advert::kTitle),
                            {.size = 18, .style = FontStyle::bold, .alignment = TextAnchor::middle_left, .color = kTitle,
                             .wrap = false});
    s.line = &panel::label(f, "AdLine", panel::at({0, 0.5f}, {100, 16}), std::string(house_advert::kLine),
                           {.size = 12, .alignment = TextAnchor::middle_left, .color = kLightText, .wrap = false});
    s.action = &panel::box(f, "AdAction", panel::at({1, 0.5f}, {90, 30}), kAction).object();
    s.action_text = &panel::label(*s.action, "Label", panel::fill(), std::string(house_advert::kCallToAction),
                                  {.size = 14, .style = FontStyle::bold, .color = kLightText, .wrap = false});
    engine::ui::Text& m = mark(f, panel::at({0, 1}, {24, 15}), 11);
    s.mark_text = &m;
    // lay_out sizes the whole tag, so the rect stored is that of the label's parent.
    s.mark = m.object().parent()->get_component<engine::ui::RectTransform>();
    strips_.push_back(s);
  }
  return strips_[index];
}

// Places a strip's parts for its size: the picture at the left (on top in a tall box), the name
// and line beside it (below it), the call to play at the right where there is room, and the
// mark in the corner over the picture.
void AdsPanels::lay_out(Strip& s, int width, int height) {
  // Remembered so that sync_banners repeats this work only when the size changes.
  s.laid_out_width = width;
  s.laid_out_height = height;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  auto put = [](engine::ui::RectTransform* rt, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 at) {
    // With both anchors on one point, size_delta is the part's full size rather than a margin
    // against its parent.
    rt->anchor_min = rt->anchor_max = anchor;
    rt->pivot = pivot;
    rt->size_delta = size;
    rt->anchored_position = at;
  };
  auto* picture_rt = s.picture->object().get_component<engine::ui::RectTransform>();
  auto* title_rt = s.title->object().get_component<engine::ui::RectTransform>();
  auto* line_rt = s.line->object().get_component<engine::ui::RectTransform>();
  auto* action_rt = s.action->get_component<engine::ui::RectTransform>();
  // A strip 50 high gets a mark 15 high and 24 wide; one 32 high would get 9.6, so the lower limit
  // of 12 applies.
  const float mark_h = std::clamp(h * 0.3f, 12.0f, 22.0f);
  s.mark_text->font_size = static_cast<int>(mark_h * 0.72f);
  put(s.mark, {0, 1}, {0, 1}, {mark_h * 1.6f, mark_h}, {3, -3});
  if (h >= 150) {
    const float pic_h = h * 0.62f;
    put(picture_rt, {0.5f, 1}, {0.5f, 1}, {w, pic_h}, {0, 0});
    s.picture->uv_rect = house_advert::crop_for(w / pic_h);
    s.title->font_size = std::clamp(static_cast<int>(h * 0.11f), 14, 32);
    // Alignment is set in both layouts because a strip can be reused for a banner of the other
    // shape.
    s.title->alignment = TextAnchor::middle_center;
    put(title_rt, {0.5f, 0}, {0.5f, 0}, {w - 16, h * 0.14f}, {0, h * 0.22f});
    s.line->font_size = std::clamp(static_cast<int>(h * 0.06f), 10, 18);
    s.line->alignment = TextAnchor::middle_center;
    put(line_rt, {0.5f, 0}, {0.5f, 0}, {w - 16, h * 0.09f}, {0, h * 0.13f});
    s.action->set_active(false);
    return;
  }
  // Bounded by the width too, so the picture never takes more than 0.3 of the strip; at 320 by 50
  // it is 85 wide.
  const float pic_w = std::min(h * 1.7f, w * 0.3f);
  put(picture_rt, {0, 0.5f}, {0, 0.5f}, {pic_w, h}, {0, 0});
  s.picture->uv_rect = house_advert::crop_for(pic_w / h);
  // A 320 wide strip goes without the button, while a 468 wide one gets it at 93.6 wide.
  const bool room_for_action = w >= 400;
  s.action->set_active(room_for_action);
  const float action_w = room_for_action ? std::min(w * 0.2f, 170.0f) : 0;
  if (room_for_action) {
    put(action_rt, {1, 0.5f}, {1, 0.5f}, {action_w, h * 0.6f}, {-h * 0.2f, 0});
    // Takes the tighter of the height and width bounds, so the label suits a low button as well as
    // a narrow one.
    s.action_text->font_size = std::clamp(static_cast<int>(std::min(h * 0.28f, action_w * 0.13f)), 9, 24);
  }
  const float text_x = pic_w + std::max(6.0f, h * 0.15f);
  // The last term covers the button's right margin of 0.2 of the height and a gap of 0.1 before
  // it. At 468 by 60 the text starts at 111 and is 245.4 wide: 468 less 111, 93.6 and 18.
  const float text_w = w - text_x - action_w - h * 0.3f;
  s.title->font_size = std::clamp(static_cast<int>(h * 0.36f), 11, 32);
  s.title->alignment = TextAnchor::middle_left;
  // The title stands on the strip's middle line and the line of text hangs from just below it, so
  // their pivots are at the bottom and the top.
  put(title_rt, {0, 0.5f}, {0, 0}, {text_w, h * 0.42f}, {text_x, 0});
  s.line->font_size = std::clamp(static_cast<int>(h * 0.24f), 9, 20);
  s.line->alignment = TextAnchor::middle_left;
  put(line_rt, {0, 0.5f}, {0, 1}, {text_w, h * 0.34f}, {text_x, -h * 0.02f});
}

void AdsPanels::sync_banners() {
  network_->visible_banners(visible_);
  const std::vector<AdsNetwork::BannerStrip>& visible = visible_;
  engine::SceneObject* root = banners_root_.get();
  if (root && root->destroy_pending()) root = nullptr;
  // Done before the early return, so banner_strips cannot hand out pointers into a canvas that has
  // gone.
  if (!root) strips_.clear();
  // No canvas is made until a first banner is visible; an existing one still goes on to be hidden.
  if (visible.empty() && !root) return;

  for (std::size_t i = 0; i < visible.size(); ++i) {
    const AdsNetwork::BannerStrip& b = visible[i];
    // A strip belongs to a place in the list, not to an ad, so everything that differs between
    // banners is set again here.
    Strip& s = strip(i);
    const Vec2 point = banner_point(b.position);
    const bool smart = b.size.is_smart();
    // A smart banner is anchored to both side edges with no extra width, so it follows the
    // canvas's width; other sizes are anchored to a single point.
    s.rect->anchor_min = {smart ? 0.0f : point.x, point.y};
    s.rect->anchor_max = {smart ? 1.0f : point.x, point.y};
    // Sharing one point between pivot and anchor keeps the strip inside the screen: at TopRight
    // its own top right corner meets the screen's.
    s.rect->pivot = point;
    s.rect->size_delta = {smart ? 0.0f : static_cast<float>(b.width), static_cast<float>(b.height)};
    s.rect->anchored_position = {0, 0};
    if (b.width != s.laid_out_width || b.height != s.laid_out_height) lay_out(s, b.width, b.height);
    s.object->set_active(true);
  }
  // Surplus strips are hidden but kept, ready for the next banner.
  for (std::size_t i = visible.size(); i < strips_.size(); ++i) strips_[i].object->set_active(false);
  strips_shown_ = visible.size();
  if (banners_root_) banners_root_->set_active(!visible.empty());
}

std::vector<engine::SceneObject*> AdsPanels::banner_strips() const {
  std::vector<engine::SceneObject*> out;
  if (!banners_root_) return out;
  // Also bounded by the strips that exist, because sync_banners can clear them and return before
  // it updates strips_shown_.
  for (std::size_t i = 0; i < strips_shown_ && i < strips_.size(); ++i) out.push_back(strips_[i].object);
  return out;
}

}  // namespace services
