// The platform layer's pure parts: frame pacing, fitting the screen into a window, key codes.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/platform/frame_pacer.h"
#include "engine/platform/sdl_keys.h"
#include "engine/render/letterbox.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;

TEST(FramePacerTest, PacesToTheTargetAndStartsAfreshWhenFarBehind) {
  using platform::FramePacer;
  EXPECT_DOUBLE_EQ(FramePacer::period(30, 0, true), 1.0 / 30);
  EXPECT_DOUBLE_EQ(FramePacer::period(-1, 1, true), 0);        // the swap waits for the display
  EXPECT_DOUBLE_EQ(FramePacer::period(-1, 0, true), 1.0 / 60);  // never spin
  EXPECT_DOUBLE_EQ(FramePacer::period(-1, 1, false), 1.0 / 60);

  FramePacer p;
  const auto t0 = FramePacer::Clock::time_point{} + 10s;
  const double period = 0.02;
  const auto d1 = p.next_deadline(t0, period);
  EXPECT_EQ(d1 - t0, 20ms);
  // A quick frame waits for its slot; the slots stay evenly spaced.
  const auto d2 = p.next_deadline(t0 + 5ms, period);
  EXPECT_EQ(d2 - d1, 20ms);
  // A stall of many frames does not make the loop rush to catch up.
  const auto late = t0 + 1s;
  EXPECT_EQ(p.next_deadline(late, period) - late, 20ms);
}

TEST(LetterboxTest, FitsTheScreenWholeAndMapsWindowPointsBack) {
  const Vec4 r = letterbox({320, 240}, {1280, 720});  // 4:3 in 16:9: bars left and right
  EXPECT_FLOAT_EQ(r.w, 720);
  EXPECT_FLOAT_EQ(r.z, 960);
  EXPECT_FLOAT_EQ(r.x, 160);
  EXPECT_FLOAT_EQ(r.y, 0);
  const Vec2 p = window_to_screen({160 + 480, 360}, {320, 240}, {1280, 720});
  EXPECT_FLOAT_EQ(p.x, 160);
  EXPECT_FLOAT_EQ(p.y, 120);
  const Vec4 same = letterbox({800, 480}, {800, 480});
  EXPECT_EQ(same, Vec4(0, 0, 800, 480));
}

TEST(SdlKeysTest, KeysMapToTheGamesCodes) {
  EXPECT_EQ(platform::key_from_sdl(SDLK_w), Key::w);
  EXPECT_EQ(platform::key_from_sdl(SDLK_7), Key::d7);
  EXPECT_EQ(platform::key_from_sdl(SDLK_SPACE), Key::space);
  EXPECT_EQ(platform::key_from_sdl(SDLK_ESCAPE), Key::escape);
  EXPECT_EQ(platform::key_from_sdl(SDLK_LSHIFT), Key::left_shift);
  EXPECT_EQ(platform::key_from_sdl(SDLK_F5), Key::f5);
  EXPECT_EQ(platform::key_from_sdl(SDLK_KP_ENTER), Key::enter);
  EXPECT_EQ(platform::key_from_sdl(SDLK_UP), Key::up);
  EXPECT_EQ(platform::key_from_sdl(SDLK_CAPSLOCK), std::nullopt);
}

}  // namespace
