#include "engine/platform/window.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "engine/input/input.h"
#include "engine/platform/sdl_keys.h"
#include "engine/render/letterbox.h"
#include "engine/render/render_system.h"
#include "engine/util/log.h"

namespace engine::platform {

bool display_available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

std::unique_ptr<Window> Window::open(Engine& engine, const WindowOptions& options, std::string& error) {
  // The input system makes the mouse a touch itself; SDL must not add its own copies.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window(engine));
  w->keep_windowed_ = options.windowed;
  w->full_screen_ = !options.windowed;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  int width = options.width, height = options.height;
  if (!options.windowed) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Made at the display's size from the start: a display with no window manager (a virtual
    // one) never grows a window to cover it, and the part beyond the window would stay black.
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      width = mode.w;
      height = mode.h;
    }
  }
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor closes video again
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->renderer_ = gl::GlRenderer::create(error);
  if (!w->renderer_) {
    error = "the OpenGL renderer cannot start: " + error;
    return nullptr;
  }
  log::info(std::string("Drawing with ") + w->renderer_->renderer_name());

  // The window's real size is the screen's until the game asks for a resolution.
  const Vec2 d = w->drawable_size();
  engine.screen().report_size(static_cast<int>(d.x), static_cast<int>(d.y));
  w->seen_requests_ = engine.screen().resolution_requests();
  w->renderer_->set_drawable_size(static_cast<int>(d.x), static_cast<int>(d.y));
  engine.system<RenderSystem>().set_backend(w->renderer_.get());
  return w;
}

Window::~Window() {
  if (auto* rs = engine_.find_system<RenderSystem>(); rs && renderer_ && rs->backend() == renderer_.get())
    rs->set_backend(nullptr);
  renderer_.reset();  // its OpenGL objects go while the context is still there
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::apply_screen_requests() {
  Screen& s = engine_.screen();
  if (s.resolution_requests() != seen_requests_) {
    seen_requests_ = s.resolution_requests();
    if (keep_windowed_ || !s.full_screen()) {
      // A desktop window takes the size asked for.
      if (full_screen_) SDL_SetWindowFullscreen(window_, 0);
      full_screen_ = false;
      SDL_SetWindowSize(window_, s.width(), s.height());
    } else if (!full_screen_) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      full_screen_ = true;
    }
    // Full screen, the screen keeps the requested size and the renderer scales it to the display.
  }
  if (s.vsync_count != applied_vsync_) {
    applied_vsync_ = s.vsync_count;
    if (SDL_GL_SetSwapInterval(applied_vsync_ > 0 ? 1 : 0) != 0 && applied_vsync_ > 0)
      log::warning(std::string("Vertical synchronisation is not available: ") + SDL_GetError());
  }
  const Vec2 d = drawable_size();
  renderer_->set_drawable_size(static_cast<int>(d.x), static_cast<int>(d.y));
}

void Window::begin_frame() {
  Input& input = engine_.system<Input>();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, input);
  apply_screen_requests();
  apply_pointer_capture(input);
}

void Window::apply_pointer_capture(Input& input) {
  const bool want = input.pointer_captured() && focused_;
  if (want == captured_) return;
  if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0 && want) {
    log::warning(std::string("The mouse cannot be captured: ") + SDL_GetError());
    return;
  }
  captured_ = want;
}

void Window::present() { SDL_GL_SwapWindow(window_); }

Vec2 Window::to_screen(float x, float y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 d = drawable_size();
  const float sx = ww > 0 ? d.x / static_cast<float>(ww) : 1, sy = wh > 0 ? d.y / static_cast<float>(wh) : 1;
  // Window coordinates count from the top; the game's from the bottom.
  const Vec2 drawable_point{x * sx, d.y - y * sy};
  const Screen& s = engine_.screen();
  return window_to_screen(drawable_point, {static_cast<float>(s.width()), static_cast<float>(s.height())}, d);
}

namespace {
// The events of the person at the window: mouse, keys, fingers.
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

void Window::handle(const SDL_Event& e, Input& input) {
  // While a script or a replay plays the game, the pointer resting over the window (or a hand
  // on the desk) would be a second player: the game then sees what it sees headless.
  // Focus is followed but not fed either: a replay holds the focus changes of its own run.
  const bool muted = input.devices_muted();
  if (muted && from_devices(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      engine_.quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        if (focused_ && !muted) input.feed_focus(false);
        focused_ = false;
        fingers_.clear();
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (!focused_ && !muted) input.feed_focus(true);
        focused_ = true;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !full_screen_) {
        const Vec2 d = drawable_size();
        engine_.screen().report_size(static_cast<int>(d.x), static_cast<int>(d.y));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      if (auto k = key_from_sdl(e.key.keysym.sym)) input.feed_key(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (focused_ && !muted) input.feed_focus(false);
      focused_ = false;
      fingers_.clear();
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (captured_) {
        // Held in place: only the motion counts, in drawable pixels with y up.
        const Vec2 d = drawable_size();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float sx = ww > 0 ? d.x / static_cast<float>(ww) : 1, sy = wh > 0 ? d.y / static_cast<float>(wh) : 1;
        input.feed_pointer_motion({static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy});
        break;
      }
      input.feed_pointer_move(to_screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b < 0) break;
      if (!captured_) input.feed_pointer_move(to_screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      input.feed_pointer_button(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      input.feed_scroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      const Vec2 p = to_screen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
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
      if (id) input.feed_touch(*id, a, p);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine::platform
