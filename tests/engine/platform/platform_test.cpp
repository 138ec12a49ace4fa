// The platform layer's pure parts: frame pacing, fitting the screen into a window, key codes,
// finger ids.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/input/input.h"
#include "engine/platform/finger_ids.h"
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

namespace {

TEST(FingerIdsTest, FingersDownAtOnceGetTheirOwnSmallIdsAndGiveThemBack) {
  engine::platform::FingerIds ids;
  // Large platform ids that share their low bits, on two devices.
  const auto a = ids.land(7, 0x200), b = ids.land(7, 0x400), c = ids.land(9, 0x200);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, *c);
  EXPECT_NE(*b, *c);
  for (int id : {*a, *b, *c}) EXPECT_LT(id, engine::Input::kMouseTouchId);
  EXPECT_EQ(ids.land(7, 0x200), a) << "a repeated landing keeps its id";
  EXPECT_EQ(ids.find(7, 0x400), b);
  EXPECT_FALSE(ids.find(8, 1)) << "a finger never seen landing has no id";

  EXPECT_EQ(ids.lift(7, 0x200), a);
  EXPECT_FALSE(ids.find(7, 0x200));
  EXPECT_FALSE(ids.lift(7, 0x200)) << "lifting twice gives nothing back";
  EXPECT_EQ(ids.land(5, 1), a) << "the freed id is the lowest free one";
  EXPECT_EQ(ids.down(), 3);
  ids.clear();
  EXPECT_EQ(ids.down(), 0);
}

TEST(FingerIdsTest, MoreFingersThanTheLimitAreIgnored) {
  engine::platform::FingerIds ids;
  for (int i = 0; i < engine::platform::FingerIds::kLimit; ++i) ASSERT_TRUE(ids.land(1, i));
  EXPECT_FALSE(ids.land(1, 999));
}

}  // namespace
