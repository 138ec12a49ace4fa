#pragma once
// The desktop window: SDL2 video with an OpenGL 3.3 core context (or an OpenGL ES 3.0 one, as a
// phone has), the renderer that draws into it, and the event pump that feeds the input system.
//
// Screen requests (engine.screen()) are applied at the start of each frame:
//  - in a desktop window (always with `windowed`, or when the game asks for no full screen) a
//    resolution request resizes the window, and the window's real size, also after its user
//    resizes it, is reported back as the screen size;
//  - full screen, the window covers the display and a requested resolution gives the height the
//    game is drawn at, in the display's own shape (1280 x 720 asked for on a 2400 x 1080 phone is
//    drawn at 1600 x 720 and scaled to fit, see GlRenderer), so nothing is stretched and no bars
//    are left at the sides;
//  - the vertical synchronisation count switches the swap interval.
// Its events go through an EventPump (keys, mouse, fingers, focus and the app's lifecycle). While
// the game asks for the pointer to be captured (and the window has focus) the cursor is hidden
// and held, and the mouse feeds relative motion. Closing the window asks the engine to quit.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/event_pump.h"
#include "engine/render/gl/gl_renderer.h"

struct SDL_Window;

namespace engine {
class Input;
}

namespace engine::platform {

struct WindowOptions {
  std::string title = "Revenant";
  bool windowed = true;  // false: full screen on the desktop
  int width = 1280;      // [Units: px] the window's size when windowed
  int height = 720;
  bool gles = false;     // an OpenGL ES 3.0 context, as on a phone, instead of desktop 3.3 core
};

// Whether a display server can be reached at all: an X or Wayland display named in the
// environment (or an SDL video driver chosen by hand).
bool display_available();
// Where a phone keeps the app's data (its private folder); empty on the desktop, which keeps
// the data folder's own default.
std::string phone_data_dir();

class Window {
 public:
  // Opens the window, makes the context current, creates the renderer and gives it to the
  // engine's render system. Null, with the reason in `error`, when any step fails.
  static std::unique_ptr<Window> open(Engine& engine, const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Applies screen requests and feeds the window's events to the input system.
  void begin_frame();
  // The app is in the background: the loop draws nothing and waits (wait_in_background).
  bool in_background() const { return events_->in_background(); }
  void wait_in_background() { events_->wait(100); }
  EventPump& events() { return *events_; }
  // Shows what the frame drew.
  void present();

  // Makes the graphics context anew with a new renderer, which builds everything on the GPU
  // again from what the game keeps (a phone's context was lost in the background; tests do it
  // by hand). The game carries on as it was. False, with a log line, when no context can be made.
  bool recreate_context(std::string& error);
  // Whether the context is gone (checked when the app comes back from the background).
  bool context_lost() const;

  gl::GlRenderer& renderer() { return *renderer_; }
  bool full_screen() const { return full_screen_; }
  Vec2 drawable_size() const;

 private:
  Window(Engine& engine) : engine_(engine) {}
  bool make_context(std::string& error);
  void apply_screen_requests();
  void apply_pointer_capture(Input& input);
  Vec2 window_size() const;

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<gl::GlRenderer> renderer_;
  bool gles_ = false;
  bool keep_windowed_ = true;  // --windowed: never full screen, whatever the game asks
  bool full_screen_ = false;
  unsigned seen_requests_ = 0;
  int applied_vsync_ = -1;
  std::unique_ptr<EventPump> events_;
  bool captured_ = false;
};

}  // namespace engine::platform
