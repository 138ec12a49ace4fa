#pragma once
// SDL's events turned into the game's: keys, the mouse, fingers, the window's focus and the
// app's lifecycle on a phone. The window owns one and polls it at the start of every frame; it
// needs only SDL's event queue, so tests push events (SDL_PushEvent) and poll it headless.
//
// Touch comes only from fingers and the mouse only from the mouse: SDL's own translations
// (a mouse made from a finger, a finger from the mouse) are switched off, and the input system
// makes the mouse a touch itself on a desktop.
//
// The lifecycle, as a phone sends it:
//  - going to the background (SDL_APP_WILLENTERBACKGROUND / DIDENTERBACKGROUND) or losing focus
//    (the desktop's window, a call coming in): the input system hears the focus loss (every key
//    and finger lets go, and a played scene opens its pause menu), the sound is silenced and the
//    pointer is let go (the window reads focused());
//  - in the background the app must not draw: in_background() tells the loop to wait instead;
//  - coming back (SDL_APP_DIDENTERFOREGROUND, focus gained): the sound comes back; a mission
//    stays behind its pause menu until the player resumes it; came_back() is set once so the
//    window can check that its graphics context survived;
//  - SDL_APP_TERMINATING and SDL_QUIT ask the engine to quit; the loop runs no further frame.
//    Every frame's saves are committed before the next events are read, so nothing the rules
//    saved is lost;
//  - SDL_APP_LOWMEMORY is logged: there is nothing unsaved to write and nothing to end.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/platform/finger_ids.h"

typedef union SDL_Event SDL_Event;

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace engine::platform {

class EventPump {
 public:
  // Starts SDL's event queue (and sets the touch hints) if it is not running yet.
  explicit EventPump(Engine& engine);
  ~EventPump();
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  // Handles every event waiting in SDL's queue.
  void poll();
  // Waits up to `ms` for an event and handles what came (the loop's sleep in the background).
  void wait(int ms);
  void handle(const SDL_Event& e);

  // The window's size in its own coordinates and its drawable size in pixels, for placing the
  // mouse and fingers (a finger is reported as a fraction of the window).
  void set_geometry(Vec2 window_size, Vec2 drawable_size);
  // While set, the mouse reports relative motion only (the window holds the cursor).
  void set_captured(bool captured) { captured_ = captured; }

  bool focused() const { return focused_; }
  bool in_background() const { return background_; }
  // True once after the app came back from the background (then false until it goes again).
  bool came_back();

  // Reported by the window when the window size changes (it owns the screen size when windowed).
  bool size_changed() {
    const bool c = size_changed_;
    size_changed_ = false;
    return c;
  }

 private:
  void lose_focus();
  void gain_focus();
  Vec2 to_screen(float window_x, float window_y) const;
  void update_sound() const;

  Engine& engine_;
  Input& input_;
  bool started_events_ = false;
  Vec2 window_size_{1280, 720};
  Vec2 drawable_size_{1280, 720};
  FingerIds fingers_;
  bool focused_ = true;
  bool background_ = false;
  bool came_back_ = false;
  bool captured_ = false;
  bool size_changed_ = false;
};

}  // namespace engine::platform
