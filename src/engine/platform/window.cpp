#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/util/log.h"

namespace engine::platform {

bool display_available() {
#if defined(__ANDROID__)
  return true;  // the activity's surface is always there
#endif
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

std::string phone_data_dir() {
#if defined(__ANDROID__)
  // The app's private folder: what a phone keeps for it alone, and backs up with it.
  if (const char* dir = SDL_AndroidGetInternalStoragePath()) return dir;
  log::error(std::string("The app's private folder is not known: ") + SDL_GetError());
#endif
  return {};
}

std::unique_ptr<Window> Window::open(Engine& engine, const WindowOptions& options, std::string& error) {
  // The input system makes the mouse a touch itself; SDL must not add its own copies (set before
  // video starts, the event pump sets them again for a queue of its own).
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
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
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
  w->gles_ = options.gles;
  if (!w->make_context(error)) return nullptr;
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  log::info(std::string("Drawing with ") + w->renderer_->renderer_name() + " (" + (version ? version : "no version") + ")");
  w->events_ = std::make_unique<EventPump>(engine);

  // The window's real size is the screen's until the game asks for a resolution.
  const Vec2 d = w->drawable_size();
  engine.screen().report_size(static_cast<int>(d.x), static_cast<int>(d.y));
  w->seen_requests_ = engine.screen().resolution_requests();
  w->renderer_->set_drawable_size(static_cast<int>(d.x), static_cast<int>(d.y));
  engine.system<RenderSystem>().set_backend(w->renderer_.get());
  return w;
}

bool Window::make_context(std::string& error) {
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string(gles_ ? "cannot create an OpenGL ES 3.0 context: " : "cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  gl::new_context();
  gl::ShaderProgram::set_dialect(gles_ ? gl::GlslDialect::es_300 : gl::GlslDialect::desktop_330);
  renderer_ = gl::GlRenderer::create(error);
  if (!renderer_) {
    error = "the OpenGL renderer cannot start: " + error;
    return false;
  }
  return true;
}

bool Window::recreate_context(std::string& error) {
  auto& rs = engine_.system<RenderSystem>();
  if (rs.backend() == renderer_.get()) rs.set_backend(nullptr);
  // Forgotten before the renderer goes, so it deletes nothing: its names are the old context's.
  gl::new_context();
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (!make_context(error)) {
    log::error("The graphics context cannot be made again: " + error);
    return false;
  }
  applied_vsync_ = -1;  // the swap interval belongs to the context
  const Vec2 d = drawable_size();
  renderer_->set_drawable_size(static_cast<int>(d.x), static_cast<int>(d.y));
  rs.set_backend(renderer_.get());
  log::info("The graphics context was made again; everything on the GPU is rebuilt from what the game keeps");
  return true;
}

bool Window::context_lost() const {
  // A phone may destroy the context while the app is away; SDL then cannot make it current.
  return !context_ || SDL_GL_MakeCurrent(window_, context_) != 0 || SDL_GL_GetCurrentContext() != context_;
}

Window::~Window() {
  if (auto* rs = engine_.find_system<RenderSystem>(); rs && renderer_ && rs->backend() == renderer_.get())
    rs->set_backend(nullptr);
  events_.reset();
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
    // Full screen, the renderer draws at the requested height and scales that to the display.
  }
  const Vec2 d = drawable_size();
  if (full_screen_ && d.x > 0 && d.y > 0 && s.height() > 0) {
    // In the display's own shape: a phone's 20:9 screen is filled, not shown a 16:9 picture
    // between bars, so the interface meets the shape it is anchored for.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.height()) * d.x / d.y)));
    if (w != s.width()) s.report_size(w, s.height());
  }
  if (s.vsync_count != applied_vsync_) {
    applied_vsync_ = s.vsync_count;
    if (SDL_GL_SetSwapInterval(applied_vsync_ > 0 ? 1 : 0) != 0 && applied_vsync_ > 0)
      log::warning(std::string("Vertical synchronisation is not available: ") + SDL_GetError());
  }
  renderer_->set_drawable_size(static_cast<int>(d.x), static_cast<int>(d.y));
}

void Window::begin_frame() {
  Input& input = engine_.system<Input>();
  events_->set_geometry(window_size(), drawable_size());
  events_->poll();
  if (events_->came_back() && context_lost()) {
    std::string error;
    if (!recreate_context(error)) engine_.quit();  // nothing can be drawn: end cleanly, every save is in
  }
  if (events_->size_changed() && !full_screen_) {
    const Vec2 d = drawable_size();
    engine_.screen().report_size(static_cast<int>(d.x), static_cast<int>(d.y));
  }
  apply_screen_requests();
  apply_pointer_capture(input);
}

void Window::apply_pointer_capture(Input& input) {
  const bool want = input.pointer_captured() && events_->focused() && !events_->in_background();
  if (want == captured_) return;
  if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0 && want) {
    log::warning(std::string("The mouse cannot be captured: ") + SDL_GetError());
    return;
  }
  captured_ = want;
  events_->set_captured(captured_);
}

void Window::present() { SDL_GL_SwapWindow(window_); }

Vec2 Window::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine::platform
