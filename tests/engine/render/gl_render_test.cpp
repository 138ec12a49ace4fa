// Drawing a real frame through OpenGL. Needs a display (tools/run-tests gives it a virtual one);
// without one these tests are skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/sample_scene.h"
#include "engine/ui/ui_system.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

class GlRenderTest : public testing_support::EngineTest {
 protected:
  // Marks the test skipped (window_ stays null) when no window can be opened.
  void open(bool windowed = true, int width = 640, int height = 360) {
    if (!platform::display_available()) GTEST_SKIP() << "no display";
    engine_.screen().report_size(width, height);
    platform::WindowOptions o;
    o.windowed = windowed;
    o.width = width;
    o.height = height;
    std::string error;
    window_ = platform::Window::open(engine_, o, error);
    if (!window_) GTEST_SKIP() << "no window: " << error;
    engine_.set_headless(false);
    engine_.system<ui::UiSystem>();
  }
  Image frame() {
    window_->begin_frame();
    engine_.run_frame(kDt);
    Image img = window_->renderer().read_pixels();
    window_->present();
    return img;
  }
  static std::size_t distinct_colours(const Image& img) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
      seen.insert(static_cast<std::uint32_t>(img.rgba[i]) << 16 | static_cast<std::uint32_t>(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    return seen.size();
  }
  static float distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

  std::unique_ptr<platform::Window> window_;
};

TEST_F(GlRenderTest, DrawsALitFoggySceneWithItsInterface) {
  open();
  if (!window_) return;
  testing_support::build_sample_world(scene());
  testing_support::build_sample_interface(scene());
  frame();
  const Image img = frame();
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 360);
  EXPECT_EQ(window_->renderer().error_count(), 0);

  // Neither blank nor uniform: shading, fog and text give many colours.
  EXPECT_GT(distinct_colours(img), 500u);
  // The sky behind everything is the camera's background; the ground below is lit olive.
  EXPECT_LT(distance(img.pixel(470, 90), palette::kSky), 0.15f);
  EXPECT_GT(distance(img.pixel(320, 330), palette::kSky), 0.1f);
  // The start button (bottom right, amber) is drawn over the world.
  EXPECT_LT(distance(img.pixel(640 - 20, 360 - 20), palette::kAccent), 0.1f);

  const RenderStats& st = engine_.system<RenderSystem>().stats();
  EXPECT_EQ(st.cameras, 1);
  EXPECT_GT(st.instances, 10);
  EXPECT_GT(st.ui_items, 10);

  // The screenshot path: a PNG that reads back the same.
  const std::string path = (std::filesystem::path(data_dir_) / "frame.png").string();
  std::string error;
  ASSERT_TRUE(write_png(path, img, error)) << error;
  // REVENANT_KEEP_PNG=file keeps a copy to look at.
  if (const char* keep = std::getenv("REVENANT_KEEP_PNG")) write_png(keep, img, error);
  const auto back = read_png(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->rgba, img.rgba);
}

TEST_F(GlRenderTest, FullScreenDrawsTheRequestedResolutionAndScalesItToTheDisplay) {
  open(false);
  if (!window_) return;
  testing_support::build_sample_world(scene());
  engine_.screen().set_resolution(320, 240, true);
  frame();
  const Image img = frame();
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 240);
  EXPECT_EQ(window_->renderer().error_count(), 0);
  EXPECT_GT(distinct_colours(img), 100u);
}

TEST_F(GlRenderTest, ADesktopWindowTakesTheRequestedSize) {
  open(true);
  if (!window_) return;
  testing_support::build_sample_world(scene());
  engine_.screen().set_resolution(800, 480, true);
  Image img;
  for (int i = 0; i < 10 && img.width != 800; ++i) img = frame();
  EXPECT_EQ(window_->drawable_size(), Vec2(800, 480));
  EXPECT_EQ(engine_.screen().width(), 800);
  EXPECT_EQ(img.width, 800);
  EXPECT_EQ(img.height, 480);
  EXPECT_FALSE(window_->full_screen());
}

TEST_F(GlRenderTest, WithoutACameraTheFrameIsBlackAndStillClean) {
  open();
  if (!window_) return;
  const Image img = frame();
  EXPECT_EQ(distinct_colours(img), 1u);
  EXPECT_EQ(img.pixel(10, 10), (Color{0, 0, 0, 1}));
  EXPECT_EQ(window_->renderer().error_count(), 0);
}

TEST_F(GlRenderTest, TheMouseStandsInForATouchAndKeysAreKeys) {
  open();
  if (!window_) return;
  Input& input = engine_.system<Input>();
  frame();  // the window system's own first events (the pointer entering) come first
  frame();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 100;
  e.button.y = 50;  // from the window's top
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.state = SDL_PRESSED;
  k.key.keysym.sym = SDLK_w;
  SDL_PushEvent(&k);
  frame();

  EXPECT_TRUE(input.key_down(Key::w));
  EXPECT_TRUE(input.pointer_button_down(0));
  EXPECT_EQ(input.pointer_position(), Vec2(100, 360 - 50));
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_TRUE(input.touch(0)->from_mouse);
  EXPECT_EQ(input.touch(0)->phase, TouchPhase::began);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  frame();
  EXPECT_TRUE(engine_.quit_requested());
}

}  // namespace
