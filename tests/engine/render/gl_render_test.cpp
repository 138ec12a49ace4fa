// Drawing a real frame through OpenGL. Needs a display (tools/run-tests gives it a virtual one);
// without one these tests are skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/image.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "support/sample_scene.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui_system.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

// Each test runs on both of the renderer's paths: desktop OpenGL 3.3 core and OpenGL ES 3.0 (a
// phone's; Mesa offers it under Xvfb).
class GlRenderTest : public testing_support::EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Marks the test skipped (window_ stays null) when no window can be opened.
  void open(bool windowed = true, int width = 640, int height = 360) {
    if (!platform::display_available()) GTEST_SKIP() << "no display";
    engine_.screen().report_size(width, height);
    platform::WindowOptions o;
    o.windowed = windowed;
    o.width = width;
    o.height = height;
    o.gles = GetParam();
    std::string error;
    window_ = platform::Window::open(engine_, o, error);
    // No window or no such context here leaves nothing to test; a context whose renderer will not
    // start (a shader that does not build) is our fault, and must not pass as a skip.
    if (!window_ && error.starts_with("the OpenGL renderer cannot start")) FAIL() << error;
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

INSTANTIATE_TEST_SUITE_P(Paths, GlRenderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "OpenGlEs30" : "OpenGl33"; });

TEST_P(GlRenderTest, DrawsALitFoggySceneWithItsInterface) {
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

TEST_P(GlRenderTest, FullScreenDrawsTheRequestedHeightInTheDisplaysShape) {
  open(false);
  if (!window_) return;
  testing_support::build_sample_world(scene());
  const Vec2 display = window_->drawable_size();
  ASSERT_GT(display.y, 0);
  engine_.screen().set_resolution(320, 240, true);
  frame();
  const Image img = frame();
  EXPECT_EQ(img.height, 240);
  EXPECT_EQ(img.width, static_cast<int>(std::lround(240 * display.x / display.y))) << "a 4:3 picture between bars";
  EXPECT_EQ(engine_.screen().width(), img.width);
  EXPECT_EQ(window_->renderer().error_count(), 0);
  EXPECT_GT(distinct_colours(img), 100u);
}

TEST_P(GlRenderTest, ADesktopWindowTakesTheRequestedSize) {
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

// A street corner in the sun: a textured ground, a wall, the sky, then a lamp, thick fog and a
// glowing effect, each shader form built on the real context and drawing without an error.
TEST_P(GlRenderTest, TheSunShadowsTheSkyShowsAndEveryShaderFormDraws) {
  open();
  if (!window_) return;
  auto& settings = scene().create_object("Settings").add_component<RenderSettings>();
  settings.sky = true;
  settings.sky_top = Color{0.1f, 0.25f, 0.6f, 1};
  settings.sky_horizon = Color{0.75f, 0.78f, 0.8f, 1};
  settings.fog = true;
  settings.fog_color = settings.sky_horizon;
  settings.fog_start = 40;
  settings.fog_end = 120;
  SceneObject& sun = scene().create_object("Sun");
  sun.transform().set_euler_angles({55, 150, 0});  // toward the camera, from behind the wall
  sun.add_component<Light>().intensity = 1.2f;
  SceneObject& eye = scene().create_object("Camera");
  eye.transform().set_position({0, 3, -10});
  eye.transform().set_euler_angles({12, 0, 0});
  eye.add_component<Camera>();
  auto solid = [&](Vec3 at, Vec3 size, Surface surface) {
    SceneObject& o = scene().create_object("Solid");
    o.transform().set_position(at);
    o.transform().set_local_scale(size);
    Material m(Color{0.6f, 0.6f, 0.6f, 1});
    m.surface = surface;
    add_shape(o, PrimitiveShape::box, m);
  };
  solid({0, -0.5f, 0}, {60, 1, 60}, Surface::pavement);
  solid({0, 2, 4}, {8, 4, 0.5f}, Surface::brick);

  frame();
  const Image shadowed = frame();
  EXPECT_EQ(window_->renderer().error_count(), 0);
  EXPECT_FALSE(engine_.system<RenderSystem>().stats().shadow_redrawn) << "this frame reads the last one's picture";
  settings.shadows = false;
  frame();
  const Image plain = frame();
  // The ground just before the wall's foot lies in its shadow: darker with shadows.
  auto brightness = [](const Image& img, int x0, int y0, int x1, int y1) {
    float sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += img.pixel(x, y).r + img.pixel(x, y).g + img.pixel(x, y).b;
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
  };
  EXPECT_LT(brightness(shadowed, 260, 183, 380, 191), brightness(plain, 260, 183, 380, 191) * 0.85f);
  EXPECT_NEAR(brightness(shadowed, 260, 300, 380, 340), brightness(plain, 260, 300, 380, 340), 0.05f) << "open ground is lit alike";
  // The sky: deeper blue overhead than at the horizon.
  const Color top = shadowed.pixel(320, 2);
  EXPECT_GT(top.b, top.r + 0.1f);
  // Textured surfaces show many shades, not one grey.
  EXPECT_GT(distinct_colours(shadowed), 400u);

  // A lamp (the point-lit form), exponential fog (its own form) and an additive glow.
  SceneObject& bulb = scene().create_object("Lamp");
  bulb.transform().set_position({0, 1, 1});
  auto& lamp = bulb.add_component<Light>();
  lamp.type = LightType::point;
  lamp.color = Color{1, 0.2f, 0.2f, 1};
  lamp.intensity = 3;
  settings.fog_mode = FogMode::exponential_squared;
  settings.fog_density = 0.01f;
  const Image before = frame();
  EffectSprite glow;
  glow.position = {0, 2.2f, -4};
  glow.size = glow.end_size = 2;
  glow.color = glow.end_color = {1, 1, 0.6f, 1};
  glow.life = 10;
  engine_.system<Effects>().add(glow);
  const Image lit = frame();
  EXPECT_EQ(window_->renderer().error_count(), 0);
  EXPECT_GT(lit.pixel(320, 180).r + lit.pixel(320, 180).g, before.pixel(320, 180).r + before.pixel(320, 180).g + 0.3f)
      << "the glow does not show";
  EXPECT_GT(engine_.system<RenderSystem>().stats().effects, 0);
}

TEST_P(GlRenderTest, WithoutACameraTheFrameIsBlackAndStillClean) {
  open();
  if (!window_) return;
  const Image img = frame();
  EXPECT_EQ(distinct_colours(img), 1u);
  EXPECT_EQ(img.pixel(10, 10), (Color{0, 0, 0, 1}));
  EXPECT_EQ(window_->renderer().error_count(), 0);
}

TEST_P(GlRenderTest, TheMouseStandsInForATouchAndKeysAreKeys) {
  open();
  if (!window_) return;
  Input& input = engine_.system<Input>();
  frame();  // the window system's own first events (the pointer entering) come first
  frame();
  // The display's own pointer is put where the click lands: its entering or moving, reported
  // late on a busy machine, then tells the same place instead of the window's middle.
  SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), 100, 50);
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
