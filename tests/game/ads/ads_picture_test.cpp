// The house adverts as drawn through OpenGL: the full-screen advert of each kind and a banner of
// each shape, with the "Ad" mark in its corner. Needs a display (tools/run-tests gives it a
// virtual one); without one it is skipped. With REVENANT_SHOTS_DIR set, each picture is written
// there as a PNG to be looked at.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"
#include "support/picture.h"
#include "engine/ui/ui_system.h"
#include "support/ads_fixture.h"
#include "services/ads/ads_panels.h"

namespace ads_testing {
namespace {

class AdsPicture : public AdsTest {
 protected:
  void SetUp() override {
    if (!engine::platform::display_available()) GTEST_SKIP() << "no display";
    engine_.screen().report_size(1280, 720);
    std::string error;
    window_ = engine::platform::Window::open(engine_, {}, error);
    if (!window_) GTEST_SKIP() << "no window: " << error;
    // Only the pictured frames are drawn: software drawing of every frame of play is slow.
    engine_.set_headless(true);
    engine_.system<engine::ui::UiSystem>();
  }
  ~AdsPicture() override { window_.reset(); }

  engine::Image shot(const std::string& name) { return testing_support::draw_picture(engine_, *window_, kDt, name); }
  // The mark's amber, somewhere in the block (top-left origin).
  static bool has_mark_amber(const engine::Image& img, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const engine::Color c = img.pixel(x, y);
        if (c.r > 0.9f && c.g > 0.68f && c.g < 0.85f && c.b < 0.35f) return true;
      }
    return false;
  }
  static std::size_t colours(const engine::Image& img) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < img.rgba.size(); i += 16)
      seen.insert(static_cast<std::uint32_t>(img.rgba[i]) << 16 | static_cast<std::uint32_t>(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    return seen.size();
  }

  std::unique_ptr<engine::platform::Window> window_;
};

TEST_F(AdsPicture, EachAdvertIsAPictureOfTheGameMarkedAsAnAdvert) {
  game::AdsController& c = ready_controller();
  c.ShowInterstitial();
  frames(1);
  const engine::Image inter = shot("ad-interstitial");
  EXPECT_TRUE(has_mark_amber(inter, 20, 20, 72, 52)) << "no Ad mark at the top left";
  EXPECT_GT(colours(inter), 300u) << "not a picture";
  network().close_full_screen();
  frames(2);

  c.RequestRewardedAd();
  ASSERT_TRUE(frames_until([&] { return c.IsRewardedAdLoaded(); }));
  c.ShowRewardedAd([](bool) {});
  seconds(1);
  EXPECT_TRUE(has_mark_amber(shot("ad-rewarded"), 20, 20, 72, 52));
  network().close_full_screen();
  frames(2);

  struct Case {
    game::BannerSize size;
    const char* name;
  };
  for (Case k : {Case{game::BannerSize::Banner, "ad-banner-320x50"}, Case{game::BannerSize::MediumRectangle, "ad-banner-300x250"},
                 Case{game::BannerSize::Leaderboard, "ad-banner-728x90"}, Case{game::BannerSize::SmartBanner, "ad-banner-smart"}}) {
    SCOPED_TRACE(k.name);
    c.bannerSize = k.size;
    c.ChangeBannerPosition(game::BannerPosition::Bottom);
    frames(1);
    ASSERT_TRUE(frames_until([&] { return engine_.system<services::AdsPanels>().banner_strips().size() == 1; }));
    const engine::Image img = shot(k.name);
    const engine::ui::Rect r =
        engine_.system<services::AdsPanels>().banner_strips()[0]->get_component<engine::ui::RectTransform>()->screen_rect();
    // The mark in the strip's top-left corner (screen y up, picture y down).
    const int left = static_cast<int>(r.x), top = 720 - static_cast<int>(r.y + r.height);
    EXPECT_TRUE(has_mark_amber(img, left, top, left + 40, top + 26));
  }
}

}  // namespace
}  // namespace ads_testing
