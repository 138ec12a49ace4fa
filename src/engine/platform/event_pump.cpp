#include "engine/platform/event_pump.h"

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/sdl_keys.h"
#include "engine/render/letterbox.h"
#include "engine/util/log.h"

namespace engine::platform {

EventPump::EventPump(Engine& engine) : engine_(engine), input_(engine.system<Input>()) {
  // The input system makes the mouse a touch itself; SDL must not add its own copies either way.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
      log::error(std::string("SDL's event queue does not start: ") + SDL_GetError());
    else
      started_events_ = true;
  }
}

EventPump::~EventPump() {
  // The sound was silenced for the background: whoever plays next must hear it.
  if (auto* audio = engine_.find_system<AudioSystem>(); audio && audio->suspended()) audio->set_suspended(false);
  if (started_events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void EventPump::poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void EventPump::wait(int ms) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms)) {
    handle(e);
    poll();
  }
}

void EventPump::set_geometry(Vec2 window_size, Vec2 drawable_size) {
  window_size_ = window_size;
  drawable_size_ = drawable_size;
}

bool EventPump::came_back() {
  const bool c = came_back_;
  came_back_ = false;
  return c;
}

void EventPump::update_sound() const {
  if (auto* audio = engine_.find_system<AudioSystem>()) audio->set_suspended(!focused_ || background_);
}

void EventPump::lose_focus() {
  if (focused_ && !input_.devices_muted()) input_.feed_focus(false);
  focused_ = false;
  // Their lifts may never come.
  fingers_.clear();
  update_sound();
}

void EventPump::gain_focus() {
  if (!focused_ && !input_.devices_muted()) input_.feed_focus(true);
  focused_ = true;
  update_sound();
}

Vec2 EventPump::to_screen(float x, float y) const {
  const Vec2 d = drawable_size_;
  const float sx = window_size_.x > 0 ? d.x / window_size_.x : 1, sy = window_size_.y > 0 ? d.y / window_size_.y : 1;
  // Window coordinates count from the top; the game's from the bottom.
  const Vec2 drawable_point{x * sx, d.y - y * sy};
  const Screen& s = engine_.screen();
  return window_to_screen(drawable_point, {static_cast<float>(s.width()), static_cast<float>(s.height())}, d);
}

namespace {
// The events of the person at the window: keys, the mouse and fingers.
bool from_devices(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return true;
    default:
      return false;
  }
}
}  // namespace

void EventPump::handle(const SDL_Event& e) {
  // While a script or a replay plays the game, the pointer resting over the window (or a hand on
  // the desk) would be a second player: the game then sees what it sees headless. Focus is
  // followed but not fed either (a replay holds its own run's focus changes).
  if (input_.devices_muted() && from_devices(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      engine_.quit();
      break;
    case SDL_APP_TERMINATING:
      log::info("The system ends the app; every save is already written");
      engine_.quit();
      break;
    case SDL_APP_LOWMEMORY:
      log::warning("The system is low on memory; every save is already written");
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      if (!background_) log::info("The app went to the background: the game pauses and the sound is silenced");
      background_ = true;
      lose_focus();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
      break;  // the surface may not be back yet: wait for DIDENTERFOREGROUND
    case SDL_APP_DIDENTERFOREGROUND:
      if (background_) {
        log::info("The app came back from the background");
        came_back_ = true;
      }
      background_ = false;
      gain_focus();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) lose_focus();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !background_) gain_focus();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) size_changed_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      if (auto k = key_from_sdl(e.key.keysym.sym)) input_.feed_key(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (captured_) {
        // Held in place: only the motion counts, in drawable pixels with y up.
        const float sx = window_size_.x > 0 ? drawable_size_.x / window_size_.x : 1;
        const float sy = window_size_.y > 0 ? drawable_size_.y / window_size_.y : 1;
        input_.feed_pointer_motion({static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy});
        break;
      }
      input_.feed_pointer_move(to_screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b < 0) break;
      if (!captured_) input_.feed_pointer_move(to_screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      input_.feed_pointer_button(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      input_.feed_scroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger is a fraction of the window.
      const Vec2 p = to_screen(e.tfinger.x * window_size_.x, e.tfinger.y * window_size_.y);
      std::optional<int> id;
      TouchAction a = TouchAction::move;
      if (e.type == SDL_FINGERDOWN) {
        id = fingers_.land(e.tfinger.touchId, e.tfinger.fingerId);
        a = TouchAction::down;
      } else if (e.type == SDL_FINGERUP) {
        id = fingers_.lift(e.tfinger.touchId, e.tfinger.fingerId);
        a = TouchAction::up;
      } else {
        id = fingers_.find(e.tfinger.touchId, e.tfinger.fingerId);
      }
      if (id) input_.feed_touch(*id, a, p);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine::platform
