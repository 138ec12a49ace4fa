#pragma once
// The screen the game draws to: its size in pixels and the display settings the game may
// change. Headless, these are plain values; a window backend applies them and reports the size.
namespace engine {

class Screen {
 public:
  int width() const { return width_; }    // [Units: px]
  int height() const { return height_; }  // [Units: px]
  bool full_screen() const { return full_screen_; }

  // Asks for a resolution; the backend applies it (headless, it applies at once).
  void set_resolution(int width, int height, bool full_screen) {
    width_ = width > 0 ? width : width_;
    height_ = height > 0 ? height : height_;
    full_screen_ = full_screen;
    ++changes_;
  }
  // The backend reports the real size (a window resized by its user, a full-screen mode).
  void report_size(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // Kept clear of the interface at the left and right edges, where a phone held sideways has its
  // camera cut-out and rounded corners (the player's setting). Backdrops and shades still cover
  // the whole screen; see ui::Canvas::safe_rect.
  float safe_margin = 0;        // [Limit: 0..kMaxSafeMargin] a fraction of the screen's width
  static constexpr float kMaxSafeMargin = 0.1f;

  int vsync_count = 0;          // [Limit: 0..4] 0: no vertical synchronisation
  int target_frame_rate = -1;   // [Units: frames/s] -1: as fast as the platform's default
  // Counts set_resolution calls, so a backend can tell a request from its own reports.
  unsigned resolution_requests() const { return changes_; }

 private:
  int width_ = 1280;
  int height_ = 720;
  bool full_screen_ = false;
  unsigned changes_ = 0;
};

}  // namespace engine
