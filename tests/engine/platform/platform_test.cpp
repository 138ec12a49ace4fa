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

// Times are handed in and no clock is read, so the test runs without sleeping and can check exact
// deadlines.
TEST(FramePacerTest, PacesToTheTargetAndStartsAfreshWhenFarBehind) {
  using platform::FramePacer;
  // A target of 30 frames a second sets the period, although the second argument is 0.
  EXPECT_DOUBLE_EQ(FramePacer::period(30, 0, true), 1.0 / 30);
  EXPECT_DOUBLE_EQ(FramePacer::period(-1, 1, true), 0);        // the swap waits for the display
  EXPECT_DOUBLE_EQ(FramePacer::period(-1, 0, true), 1.0 / 60);  // never spin
  // In these cases, with no target rate, a period of 0 needs both the 1 and the true; losing
  // either falls back to 60 a second.
  EXPECT_DOUBLE_EQ(FramePacer::period(-1, 1, false), 1.0 / 60);

  FramePacer p;
  const auto t0 = FramePacer::Clock::time_point{} + 10s;
  const double period = 0.02;
  // The first call has no earlier slot to follow, so the deadline is one whole period after the
  // given time.
  const auto d1 = p.next_deadline(t0, period);
  EXPECT_EQ(d1 - t0, 20ms);
  // A quick frame waits for its slot; the slots stay evenly spaced.
  const auto d2 = p.next_deadline(t0 + 5ms, period);
  // The second slot counts from d1, not from the call: asked at 5 ms, it answers 40 ms, not 25 ms.
  EXPECT_EQ(d2 - d1, 20ms);
  // A stall of many frames does not make the loop rush to catch up.
  const auto late = t0 + 1s;
  // The next even slot would have been at 60 ms, long past at 1 s. The schedule restarts from now,
  // giving 1.02 s.
  EXPECT_EQ(p.next_deadline(late, period) - late, 20ms);
}

TEST(LetterboxTest, FitsTheScreenWholeAndMapsWindowPointsBack) {
  // The smaller of 1280 / 320 = 4 and 720 / 240 = 3 is the scale, so the picture is 960 x 720 and
  // each bar is (1280 - 960) / 2 = 160 wide. The result holds x, y, width, height.
  const Vec4 r = letterbox({320, 240}, {1280, 720});  // 4:3 in 16:9: bars left and right
  EXPECT_FLOAT_EQ(r.w, 720);
  EXPECT_FLOAT_EQ(r.z, 960);
  EXPECT_FLOAT_EQ(r.x, 160);
  EXPECT_FLOAT_EQ(r.y, 0);
  // The bar comes off before the scale is undone: (640 - 160) / 3 = 160 and 360 / 3 = 120, the
  // middle of the screen.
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
  // The keypad's Enter shares the main one's code, so game code need not ask for both.
  EXPECT_EQ(platform::key_from_sdl(SDLK_KP_ENTER), Key::enter);
  EXPECT_EQ(platform::key_from_sdl(SDLK_UP), Key::up);
  // A key without a game code gives an empty optional, so callers must check before using the
  // result.
  EXPECT_EQ(platform::key_from_sdl(SDLK_CAPSLOCK), std::nullopt);
}

}  // namespace

namespace {

TEST(FingerIdsTest, FingersDownAtOnceGetTheirOwnSmallIdsAndGiveThemBack) {
  engine::platform::FingerIds ids;
  // Large platform ids that share their low bits, on two devices.
  const auto a = ids.land(7, 0x200), b = ids.land(7, 0x400), c = ids.land(9, 0x200);
  // The lines below dereference all three, so an empty one has to stop the test here.
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, *c);
  EXPECT_NE(*b, *c);
  for (int id : {*a, *b, *c}) EXPECT_LT(id, engine::Input::kMouseTouchId);
  EXPECT_EQ(ids.land(7, 0x200), a) << "a repeated landing keeps its id";
  // Finger and device are looked up as a pair: device 7 also has finger 0x200 down, which holds a
  // different id.
  EXPECT_EQ(ids.find(7, 0x400), b);
  EXPECT_FALSE(ids.find(8, 1)) << "a finger never seen landing has no id";

  // Lifting returns the id it frees, so the caller still knows which touch has ended.
  EXPECT_EQ(ids.lift(7, 0x200), a);
  EXPECT_FALSE(ids.find(7, 0x200));
  EXPECT_FALSE(ids.lift(7, 0x200)) << "lifting twice gives nothing back";
  EXPECT_EQ(ids.land(5, 1), a) << "the freed id is the lowest free one";
  // The fingers b and c never lifted, and the new finger took a's place.
  EXPECT_EQ(ids.down(), 3);
  ids.clear();
  EXPECT_EQ(ids.down(), 0);
}

TEST(FingerIdsTest, MoreFingersThanTheLimitAreIgnored) {
  engine::platform::FingerIds ids;
  for (int i = 0; i < engine::platform::FingerIds::kLimit; ++i) ASSERT_TRUE(ids.land(1, i));
  // This must be a finger that is not down yet, since a repeated landing would return its old id
  // even when full.
  EXPECT_FALSE(ids.land(1, 999));
}

}  // namespace

// --- the event pump: SDL's queue turned into the game's input, headless ---------------------

#include <SDL.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/platform/event_pump.h"
#include "support/headless_world.h"

namespace {

using namespace engine;

class EventPumpTest : public testing_support::EngineTest {
 protected:
  // Both systems are fetched first, so they exist by the time the pump is built on the engine.
  EventPumpTest() {
    engine_.system<Input>();
    engine_.system<AudioSystem>();
    pump_ = std::make_unique<platform::EventPump>(engine_);
  }
  // SDL copies the event into its queue, so a local one is enough. Zeroing it keeps stray values
  // out of the fields not set.
  static void push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  // SDL gives finger positions as fractions of the window, 0 to 1 from the top left. The device is
  // fixed, so fingers here differ by their finger id alone.
  static void push_finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // Polling comes first, so the frame that follows sees the events just pushed.
  void frame() {
    pump_->poll();
    engine_.run_frame(kDt);
  }
  Input& input() { return engine_.system<Input>(); }
  // Being a member of the derived class, the pump is destroyed before the base's engine it was
  // built on.
  std::unique_ptr<platform::EventPump> pump_;
};

TEST_F(EventPumpTest, FingersAreTouchesAtTheirPlaceOnTheScreenAndNoMouse) {
  // With either hint on, SDL would invent a second event for the same press, and one finger would
  // also count as a mouse.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
  // A window of 640 x 360 points drawn at 1280 x 720 pixels (a dense phone screen).
  engine_.screen().report_size(1280, 720);
  pump_->set_geometry({640, 360}, {1280, 720});
  push_finger(SDL_FINGERDOWN, 11, 0.25f, 0.25f);  // a quarter in from the left, a quarter down
  push_finger(SDL_FINGERDOWN, 12, 0.9f, 0.5f);
  frame();
  ASSERT_EQ(input().touch_count(), 2);
  const Touch* a = input().touch(0);
  EXPECT_EQ(a->phase, TouchPhase::began);
  // 0.25 x 1280 = 320 in pixels, not the window's points. Down the screen, 0.25 x 720 = 180 from
  // the top is 540 from the bottom.
  EXPECT_FLOAT_EQ(a->position.x, 320);
  EXPECT_FLOAT_EQ(a->position.y, 540) << "the game counts from the bottom";
  EXPECT_FALSE(a->from_mouse);
  EXPECT_FALSE(input().mouse_present()) << "a finger is no mouse";
  push_finger(SDL_FINGERMOTION, 11, 0.5f, 0.25f);
  push_finger(SDL_FINGERUP, 12, 0.9f, 0.5f);
  frame();
  EXPECT_FLOAT_EQ(input().touch_by_id(a->id)->position.x, 640);
  // The lift was delivered in the frame before; one more frame without events drops that touch,
  // leaving the finger that only moved.
  frame();
  EXPECT_EQ(input().touch_count(), 1);
}

TEST_F(EventPumpTest, TheBackgroundLetsGoSilencesAndComesBackOnce) {
  auto& audio = engine_.system<AudioSystem>();
  // A value other than full volume shows that the return restores the setting and does not just
  // reset it.
  audio.set_master_volume(0.8f);
  pump_->set_geometry({1280, 720}, {1280, 720});
  push_finger(SDL_FINGERDOWN, 5, 0.1f, 0.9f);
  frame();
  ASSERT_EQ(input().touch_count(), 1);

  push(SDL_APP_WILLENTERBACKGROUND);
  push(SDL_APP_DIDENTERBACKGROUND);
  pump_->poll();
  EXPECT_TRUE(pump_->in_background());
  EXPECT_FALSE(pump_->focused());
  EXPECT_EQ(audio.null_backend()->master_volume(), 0) << "the device is silent";
  EXPECT_FLOAT_EQ(audio.master_volume(), 0.8f) << "the player's volume is kept";
  // No poll is needed here: the loss was passed on above, and the input reports it in this frame.
  // The touch is checked one frame later.
  engine_.run_frame(kDt);
  EXPECT_TRUE(input().focus_lost());
  engine_.run_frame(kDt);
  EXPECT_EQ(input().touch_count(), 0) << "the finger let go";
  // Its lift never comes; a finger that lands after the return is a new one.
  push(SDL_APP_WILLENTERFOREGROUND);
  pump_->poll();
  EXPECT_TRUE(pump_->in_background()) << "not back until the app is in the foreground";
  push(SDL_APP_DIDENTERFOREGROUND);
  pump_->poll();
  EXPECT_FALSE(pump_->in_background());
  EXPECT_TRUE(pump_->focused());
  EXPECT_FLOAT_EQ(audio.null_backend()->master_volume(), 0.8f);
  EXPECT_TRUE(pump_->came_back());
  // Reading the answer clears it, so a second caller would miss the return.
  EXPECT_FALSE(pump_->came_back()) << "told once";

  // A desktop window losing focus silences too; gaining it back gives the sound back.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  pump_->poll();
  EXPECT_EQ(audio.null_backend()->master_volume(), 0);
  EXPECT_FALSE(pump_->in_background()) << "a window without focus is still drawn";
  audio.set_master_volume(0.5f);
  EXPECT_EQ(audio.null_backend()->master_volume(), 0) << "a volume change while away stays silent";
  // The event is reused with its type unchanged; the one pushed earlier was copied.
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  pump_->poll();
  // The 0.5 set while silent was remembered and reaches the device only now, in place of the
  // earlier 0.8.
  EXPECT_FLOAT_EQ(audio.null_backend()->master_volume(), 0.5f);
}

TEST_F(EventPumpTest, TheSystemEndingTheAppAsksTheEngineToQuitAndLowMemoryDoesNot) {
  push(SDL_APP_LOWMEMORY);
  // Each event gets its own poll, so the quit flag can be checked between them.
  pump_->poll();
  EXPECT_FALSE(engine_.quit_requested());
  push(SDL_APP_TERMINATING);
  pump_->poll();
  EXPECT_TRUE(engine_.quit_requested());
}

}  // namespace
