#pragma once
// What the ads network stand-in has on screen, as interface objects: the full-screen advert
// (interstitial or rewarded), plainly marked as an advert, with its close control and, for a
// rewarded advert, the countdown to its reward; and one strip for each visible banner. What
// they advertise is the game itself (house_advert.h): its picture, name and line.
//
// The panels only read the network's state (full_screen(), visible_banners()) and call
// close_full_screen(); the network behaves the same without them. They are built on first use
// as objects of their own that survive scene changes (the ads controller does too), and are
// brought up to date every frame after the components' steps, before drawing. Their canvases
// sort above the game's, banners below the full-screen advert.
//
// Layout is in canvas units of the 1280 × 720 reference canvas; a banner's size in
// density-independent pixels is taken as canvas units, and a smart banner spans the canvas.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "services/ads/ads_network.h"

namespace engine::ui {
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace services {

class AdsPanels : public engine::System {
 public:
  static constexpr std::string_view kFullScreenName = "AdFullScreen";  // the full-screen panel's root
  static constexpr std::string_view kCloseName = "AdClose";            // its close control (a Button)
  static constexpr std::string_view kBannersName = "AdBanners";        // the banners' root
  static constexpr std::string_view kBannerName = "AdBanner";          // each banner strip
  static constexpr int kBannerSortOrder = 30000;
  static constexpr int kFullScreenSortOrder = 30010;

  explicit AdsPanels(engine::Engine& engine);

  void animate_stage() override;

  // The full-screen panel while an advert is on screen, else null.
  engine::SceneObject* full_screen_panel() const;
  // The strips of the visible banners, in the network's order.
  std::vector<engine::SceneObject*> banner_strips() const;

 private:
  struct FullScreen {
    engine::Weak<engine::SceneObject> root;
    engine::ui::RawImage* picture = nullptr;
    engine::ui::RectTransform* action = nullptr;
    engine::ui::Text* kind = nullptr;
    engine::ui::Text* unit = nullptr;
    engine::SceneObject* reward_row = nullptr;
    engine::ui::Text* reward_text = nullptr;
    engine::ui::Image* reward_fill = nullptr;
    std::string unit_id;     // the advert the panel's texts were written for
    int shown_seconds = -1;  // the countdown figure on the panel; -1 none yet
  };
  struct Strip {
    engine::SceneObject* object = nullptr;
    engine::ui::RectTransform* rect = nullptr;
    engine::ui::RawImage* picture = nullptr;
    engine::ui::RectTransform* mark = nullptr;
    engine::ui::Text* mark_text = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* line = nullptr;
    engine::SceneObject* action = nullptr;
    engine::ui::Text* action_text = nullptr;
    int laid_out_width = -1, laid_out_height = -1;  // the size its parts were placed for
  };

  void sync_full_screen();
  void build_full_screen();
  void sync_banners();
  Strip& strip(std::size_t index);
  static void lay_out(Strip& s, int width, int height);

  engine::Engine* engine_;
  AdsNetwork* network_;
  FullScreen full_;
  engine::Weak<engine::SceneObject> banners_root_;
  std::vector<Strip> strips_;  // children of banners_root_, reused; the spare ones are inactive
  std::size_t strips_shown_ = 0;
  std::vector<AdsNetwork::BannerStrip> visible_;  // this frame's strips, reused between frames
};

}  // namespace services
