#pragma once
// Fitting the game's screen into a window of another shape: scaled to fit whole and centred,
// with bars on the two sides that are left over. The renderer draws this way and the input
// backend maps the mouse back through the same rectangle.
#include "engine/core/math.h"

namespace engine {

// The rectangle (x, y from the bottom-left, width, height) the screen occupies in the window.
inline Vec4 letterbox(Vec2 screen, Vec2 window) {
  if (screen.x <= 0 || screen.y <= 0 || window.x <= 0 || window.y <= 0) return {0, 0, window.x, window.y};
  const float s = glm::min(window.x / screen.x, window.y / screen.y);
  const Vec2 size = screen * s;
  return {(window.x - size.x) * 0.5f, (window.y - size.y) * 0.5f, size.x, size.y};
}

// A window point (bottom-left origin) in screen pixels.
inline Vec2 window_to_screen(Vec2 p, Vec2 screen, Vec2 window) {
  const Vec4 r = letterbox(screen, window);
  if (r.z <= 0 || r.w <= 0) return p;
  return {(p.x - r.x) / r.z * screen.x, (p.y - r.y) / r.w * screen.y};
}

}  // namespace engine
