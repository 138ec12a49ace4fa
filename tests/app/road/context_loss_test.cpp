// A lost graphics context survived on the real mission, drawn through OpenGL on both paths
// (desktop 3.3 and ES 3.0): the context is destroyed and made again mid-mission, the next
// frame shows the same picture from GPU objects made anew (meshes, surfaces, glyphs, shaders,
// the shadow target), and play goes on. Needs a display (tools/run-tests gives it a virtual
// one); without one it is skipped. With REVENANT_SHOTS_DIR set, the two pictures are written
// there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/mission_play.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"

namespace road {
namespace {

class ContextLoss : public MissionPlay, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (!engine::platform::display_available()) GTEST_SKIP() << "no display";
    engine_.screen().report_size(1280, 720);
    engine::platform::WindowOptions o;
    o.gles = GetParam();
    std::string error;
    window_ = engine::platform::Window::open(engine_, o, error);
    if (!window_) GTEST_SKIP() << "no window: " << error;
    engine_.set_headless(false);
  }
  ~ContextLoss() override { window_.reset(); }

  // This frame as drawn. The window's own events are not read: another test's window on the
  // same display may take the focus, which would pause the game.
  engine::Image shot(const std::string& name) {
    engine_.run_frame(kDt);
    engine::Image img = window_->renderer().read_pixels();
    window_->present();
    if (const char* dir = std::getenv("REVENANT_SHOTS_DIR")) {
      std::filesystem::create_directories(dir);
      std::string error;
      const std::string path = (std::filesystem::path(dir) / (name + (GetParam() ? "-es" : "-gl") + ".png")).string();
      EXPECT_TRUE(engine::write_png(path, img, error)) << error;
    }
    return img;
  }
  // The share of pixels whose colour differs by more than a step or two of 255.
  static double changed(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
      for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 2) {
          ++n;
          break;
        }
    return static_cast<double>(n) / static_cast<double>(a.rgba.size() / 4);
  }

  std::unique_ptr<engine::platform::Window> window_;
};

INSTANTIATE_TEST_SUITE_P(Paths, ContextLoss, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "OpenGlEs30" : "OpenGl33"; });

TEST_P(ContextLoss, TheMissionLooksTheSameOnANewContextAndPlaysOn) {
  enter({.weapon1 = "Glock", .rounds1 = 17});
  tap("WeaponButton");
  // Held still behind the pause menu, so the two pictures show the same instant.
  tap("PauseButton");
  seconds(1.5);
  const engine::Image before = shot("context-before");
  ASSERT_EQ(window_->renderer().error_count(), 0);

  std::string error;
  ASSERT_TRUE(window_->recreate_context(error)) << error;
  EXPECT_EQ(engine_.system<engine::RenderSystem>().backend(), &window_->renderer());
  const engine::Image after = shot("context-after");
  EXPECT_EQ(window_->renderer().error_count(), 0);
  EXPECT_LT(changed(before, after), 0.002) << "the picture on the new context is not the one before";
  EXPECT_GT(engine_.system<engine::RenderSystem>().stats().instances, 10) << "the world's meshes are not drawn again";

  // Play goes on where it was.
  const double clock = engine_.time().now();
  tap("ResumeButton");
  seconds(1);
  EXPECT_GT(engine_.time().now(), clock + 0.5);
  EXPECT_EQ(in_hand_name(), "Glock");
  const engine::Image later = shot("context-later");
  EXPECT_EQ(window_->renderer().error_count(), 0);
  EXPECT_GT(changed(before, later), 0.01) << "the pause menu is still drawn";
}

}  // namespace
}  // namespace road
