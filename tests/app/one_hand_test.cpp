// In a window the person at the desk is a second hand: while a script (or a replay) plays the
// game, the window's own mouse, keys, fingers and focus reach nothing, so the game sees the one
// finger it sees headless; once the script is done, they work again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "support/headless_world.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/platform/event_pump.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

class OneHand : public testing_support::EngineTest {
 protected:
  OneHand() {
    engine_.system<Input>();
    engine_.system<ui::UiSystem>();
    pump_ = std::make_unique<platform::EventPump>(engine_);
    pump_->set_geometry({1280, 720}, {1280, 720});
  }
  // What a pointer resting over the window and a hand on the desk send in one frame.
  static void push_a_second_hand() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 600;
    e.motion.y = 300;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 600;
    e.button.y = 300;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 5;
    e.tfinger.x = 0.8f;
    e.tfinger.y = 0.8f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
  }
  void frame() {
    pump_->poll();
    engine_.run_frame(kDt);
  }
  Input& input() { return engine_.system<Input>(); }
  std::unique_ptr<platform::EventPump> pump_;
};

TEST_F(OneHand, WhileAScriptPlaysTheWindowsOwnDevicesReachNothing) {
  auto& script = engine_.system<ScriptPlayer>();
  ASSERT_TRUE(script.load_text("touch 100 100 0.5\n", "one finger"));
  push_a_second_hand();
  frame();
  ASSERT_EQ(input().touch_count(), 1);
  EXPECT_EQ(input().touch(0)->id, script.touch_id);
  EXPECT_FALSE(input().mouse_present());
  EXPECT_FALSE(input().key(Key::w));
  EXPECT_FALSE(input().focus_lost());
  EXPECT_TRUE(input().has_focus());
  for (int i = 0; i < 30 && script.playing(); ++i) frame();
  ASSERT_FALSE(script.playing());

  // The script is done: the person at the window plays on.
  SDL_Event gain{};
  gain.type = SDL_WINDOWEVENT;
  gain.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&gain);
  frame();
  push_a_second_hand();
  frame();
  EXPECT_TRUE(input().mouse_present());
  EXPECT_TRUE(input().focus_lost());
  EXPECT_GE(input().touch_count(), 1);
}

}  // namespace
