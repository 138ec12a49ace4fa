/*
 * Computes pictures from formulas, pixel by pixel: interface shapes, icons and badges first, then
 * tiling surfaces for the world. Interface functions hand paint() a function from pixel position
 * to colour; the shapes among them measure a signed distance in pixels, which coverage() turns
 * into a soft edge. Icons and badge marks are laid out in a unit square with y up, so their
 * distances are scaled to pixels first. World surfaces take another path: surface_pixel() mixes
 * periodic hash noise into brightness factors, and surface_texture() stores those as bytes. No
 * state is kept between calls.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine::textures {
namespace {

constexpr float kPi = 3.14159265358979f;

// --- signed distances (negative inside) -------------------------------------------------------

float sd_circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// `half` is the full half-size, rounding included: the box is shrunk by `radius` and the distance
// grown back by it. So `radius` must not exceed the smaller half-side.
float sd_box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
  const Vec2 q = glm::abs(p - c) - (half - Vec2(radius));
  // The first term is the distance outside the shrunk box and is zero within it; the second is the
  // depth inside and is zero outside it.
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A stroke with round ends, `r` being half its width. The 1e-9 floor keeps a zero-length segment
// from dividing by zero; it then measures as a circle around `a`.
float sd_segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

float sd_ring(Vec2 p, Vec2 c, float r, float half_thickness) { return std::abs(glm::length(p - c) - r) - half_thickness; }

// Shapes are measured at every pixel: the corners come as a plain array, never a new vector.
float sd_polygon(Vec2 p, const Vec2* v, std::size_t n) {
  // Works on squared distances and takes one root at the end. Needs at least one corner, since
  // v[0] is read at once, and neighbouring corners must differ because each edge's squared length
  // is a divisor.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i by one and starts at the last corner, so the closing edge is covered too.
  for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Flips the sign for each edge that a horizontal ray from p crosses, upward or downward, so an
    // odd count leaves p inside. Corners may therefore be listed in either direction.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float sd_polygon(Vec2 p, std::initializer_list<Vec2> v) { return sd_polygon(p, v.begin(), v.size()); }
template <std::size_t N>
float sd_polygon(Vec2 p, const std::array<Vec2, N>& v) {
  return sd_polygon(p, v.data(), N);
}

// These three combine distances by min and max. The sign stays right, but away from the edge the
// value may be only a bound; that is enough for coverage(), which looks at half a pixel either
// side of the edge.
float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }
float meet(float a, float b) { return std::max(a, b); }

// Turns p anticlockwise where y points up. Applied to the sample point, it makes the shape appear
// turned clockwise.
Vec2 rotate(Vec2 p, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Ten corners 36° apart, starting straight up: even ones are the tips at `outer`, odd ones the
// notches at `inner`.
std::array<Vec2, 10> star_points(Vec2 c, float outer, float inner) {
  std::array<Vec2, 10> v;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    v[static_cast<std::size_t>(i)] = c + Vec2(std::cos(a), std::sin(a)) * r;
  }
  return v;
}

// --- painting ---------------------------------------------------------------------------------

// Coverage of a pixel by a shape, from the distance in pixels to its edge.
float coverage(float d_px) { return std::clamp(0.5f - d_px, 0.0f, 1.0f); }

// Works on colours not multiplied by their alpha, hence the division by the combined alpha.
// Half-opaque over half-opaque gives alpha 0.75, with src weighing 0.5 / 0.75, two thirds. The
// early return avoids dividing by zero when both are clear.
Color over(Color src, Color dst) {
  const float a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

Color with_alpha(Color c, float k) { return {c.r, c.g, c.b, c.a * k}; }

// Calls f(pixel centre, top-left origin) for every pixel and stores the colour it returns.
template <class F>
ui::TextureRef paint(int width, int height, const char* name, F&& f) {
  // The clamp bounds the memory and keeps both sides at least one pixel; a caller that derives a
  // scale from the size has to clamp it the same way.
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  auto t = std::make_shared<ui::Texture>(width, height, Color{0, 0, 0, 0});
  t->name = name;
  auto& px = t->edit_pixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color c = f(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      // Four bytes per pixel, rows from the top. The index is computed in size_t, and each channel
      // is clamped before rounding so that it fits its byte.
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
      p[0] = static_cast<std::uint8_t>(std::lround(clamp01(c.r) * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(clamp01(c.g) * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(clamp01(c.b) * 255));
      p[3] = static_cast<std::uint8_t>(std::lround(clamp01(c.a) * 255));
    }
  }
  t->mark_changed();
  return t;
}

// A square picture drawn in unit space: x and y in [−1, 1], y up. `shape` returns a distance in
// those units.
template <class F>
ui::TextureRef paint_unit(int size, const char* name, Color color, F&& shape) {
  // Clamped as in paint(), so the unit square spans exactly the picture that is made.
  const float half = static_cast<float>(std::clamp(size, 1, 4096)) * 0.5f;
  return paint(size, size, name, [&](Vec2 px) {
    const Vec2 p{px.x / half - 1, 1 - px.y / half};
    // Multiplying by `half` turns unit distances into pixels, so edges stay one pixel soft at any
    // size. At size 64 a point 0.01 inside is 0.32 px deep and gets coverage 0.82.
    return with_alpha(color, coverage(shape(p) * half));
  });
}

float icon_shape(Icon kind, Vec2 p) {
  switch (kind) {
    case Icon::health:
      return unite(sd_box(p, {0, 0}, {0.24f, 0.74f}, 0.08f), sd_box(p, {0, 0}, {0.74f, 0.24f}, 0.08f));
    case Icon::hydration:
      // The triangle's lower corners lie almost on the circle, where lines from the tip touch it
      // (0.448² + 0.22² ≈ 0.5²), so the sides run into the round part without a kink.
      return unite(sd_circle(p, {0, -0.28f}, 0.5f), sd_polygon(p, {{0, 0.88f}, {-0.448f, -0.06f}, {0.448f, -0.06f}}));
    case Icon::satiety: {
      float d = unite(sd_circle(p, {-0.2f, -0.14f}, 0.52f), sd_circle(p, {0.2f, -0.14f}, 0.52f));
      d = cut(d, sd_circle(p, {0, 0.44f}, 0.13f));
      // Added after the notch is cut; in the other order the cut would remove part of this stroke.
      d = unite(d, sd_segment(p, {0, 0.28f}, {0.08f, 0.72f}, 0.06f));
      return unite(d, sd_segment(p, {0.16f, 0.58f}, {0.44f, 0.72f}, 0.09f));
    }
    case Icon::stamina:
      return sd_polygon(p, {{0.18f, 0.92f}, {-0.46f, -0.06f}, {-0.04f, -0.06f}, {-0.2f, -0.92f}, {0.46f, 0.14f}, {0.05f, 0.14f}});
    case Icon::ammo: {
      const float bullet = unite(sd_segment(p, {0, 0.1f}, {0, 0.62f}, 0.24f), sd_box(p, {0, 0.05f}, {0.24f, 0.1f}));
      const float shell = sd_box(p, {0, -0.45f}, {0.28f, 0.4f}, 0.04f);
      const float rim = sd_box(p, {0, -0.86f}, {0.33f, 0.07f}, 0.02f);
      // The thin box spans y from −0.055 to 0.015 and opens a slit just above the case, whose top
      // is at −0.05.
      return unite(cut(unite(bullet, shell), sd_box(p, {0, -0.02f}, {0.6f, 0.035f})), rim);
    }
    case Icon::crosshair: {
      float d = sd_ring(p, {0, 0}, 0.55f, 0.07f);
      d = unite(d, sd_segment(p, {0, 0.28f}, {0, 0.86f}, 0.07f));
      d = unite(d, sd_segment(p, {0, -0.28f}, {0, -0.86f}, 0.07f));
      d = unite(d, sd_segment(p, {0.28f, 0}, {0.86f, 0}, 0.07f));
      d = unite(d, sd_segment(p, {-0.28f, 0}, {-0.86f, 0}, 0.07f));
      return unite(d, sd_circle(p, {0, 0}, 0.08f));
    }
    case Icon::gear: {
      float d = sd_circle(p, {0, 0}, 0.6f);
      // The tooth stays at the top while the sample point is turned in 45° steps. It starts at y =
      // 0.52, inside the 0.6 disc, so no seam shows between them.
      for (int k = 0; k < 8; ++k) d = unite(d, sd_box(rotate(p, static_cast<float>(k) * kPi / 4), {0, 0.72f}, {0.16f, 0.2f}, 0.04f));
      return cut(d, sd_circle(p, {0, 0}, 0.25f));
    }
    case Icon::pause:
      return unite(sd_box(p, {-0.3f, 0}, {0.16f, 0.66f}, 0.06f), sd_box(p, {0.3f, 0}, {0.16f, 0.66f}, 0.06f));
    case Icon::play:
      // Subtracting a constant grows the outline by that much and rounds its corners.
      return sd_polygon(p, {{-0.42f, 0.62f}, {-0.42f, -0.62f}, {0.62f, 0}}) - 0.06f;
    case Icon::close:
      return unite(sd_segment(p, {-0.58f, -0.58f}, {0.58f, 0.58f}, 0.12f), sd_segment(p, {-0.58f, 0.58f}, {0.58f, -0.58f}, 0.12f));
    case Icon::check:
      return unite(sd_segment(p, {-0.64f, 0.0f}, {-0.2f, -0.46f}, 0.12f), sd_segment(p, {-0.2f, -0.46f}, {0.66f, 0.52f}, 0.12f));
    case Icon::arrow_left:
    case Icon::arrow_right:
    case Icon::arrow_up:
    case Icon::arrow_down: {
      // Sampling at p rotated by an angle turns the shape the other way: the chevron points left.
      const float turn = kind == Icon::arrow_left ? 0 : kind == Icon::arrow_up ? kPi / 2 : kind == Icon::arrow_right ? kPi : -kPi / 2;
      // For arrow_up, the point (0, 1) turns into (−1, 0): the top of the picture samples the left
      // of the chevron, so the tip shows at the top.
      const Vec2 q = rotate(p, turn);
      return unite(sd_segment(q, {0.22f, 0.6f}, {-0.36f, 0}, 0.13f), sd_segment(q, {-0.36f, 0}, {0.22f, -0.6f}, 0.13f));
    }
    case Icon::lock: {
      float d = sd_box(p, {0, -0.3f}, {0.56f, 0.44f}, 0.1f);
      // 0 − p.y is negative above y = 0, so meet() keeps that part of the ring. Its ends are
      // hidden in the body, which reaches up to y = 0.14.
      d = unite(d, meet(sd_ring(p, {0, 0.22f}, 0.34f, 0.09f), 0.0f - p.y));
      d = cut(d, unite(sd_circle(p, {0, -0.2f}, 0.11f), sd_box(p, {0, -0.4f}, {0.045f, 0.15f})));
      return d;
    }
    case Icon::star:
      return sd_polygon(p, star_points({0, -0.05f}, 0.92f, 0.4f));
    case Icon::coin:
      return cut(sd_circle(p, {0, 0}, 0.86f), unite(sd_ring(p, {0, 0}, 0.62f, 0.05f), sd_box(p, {0, 0}, {0.07f, 0.34f}, 0.03f)));
    case Icon::backpack: {
      float d = sd_box(p, {0, -0.15f}, {0.56f, 0.68f}, 0.2f);
      d = unite(d, meet(sd_ring(p, {0, 0.56f}, 0.24f, 0.07f), 0.5f - p.y));
      // abs(d) − 0.045 turns the solid box into an outline 0.09 wide, and that line is what gets
      // cut.
      d = cut(d, std::abs(sd_box(p, {0, -0.4f}, {0.36f, 0.22f}, 0.08f)) - 0.045f);
      return cut(d, sd_box(p, {0, 0.14f}, {0.6f, 0.035f}));
    }
    case Icon::hand: {
      float d = sd_box(p, {0.02f, -0.36f}, {0.44f, 0.42f}, 0.18f);
      const float tips[4] = {0.5f, 0.74f, 0.72f, 0.46f};
      for (int i = 0; i < 4; ++i) {
        const float x = -0.3f + 0.21f * static_cast<float>(i);
        d = unite(d, sd_segment(p, {x, -0.2f}, {x, tips[i]}, 0.1f));
      }
      return unite(d, sd_segment(p, {-0.38f, -0.42f}, {-0.74f, 0.02f}, 0.11f));
    }
    case Icon::speaker:
    case Icon::speaker_off: {
      float d = unite(sd_box(p, {-0.5f, 0}, {0.18f, 0.24f}, 0.04f),
                      sd_polygon(p, {{-0.36f, 0.24f}, {0.06f, 0.62f}, {0.06f, -0.62f}, {-0.36f, -0.24f}}));
      if (kind == Icon::speaker) {
        // The ring is kept only right of x = 0.24 and within 0.5 of the axis, which leaves an arc.
        // The wider ring below is trimmed the same way with its own limits.
        d = unite(d, meet(sd_ring(p, {0.06f, 0}, 0.36f, 0.065f), meet(0.24f - p.x, std::abs(p.y) - 0.5f)));
        d = unite(d, meet(sd_ring(p, {0.06f, 0}, 0.64f, 0.065f), meet(0.3f - p.x, std::abs(p.y) - 0.62f)));
      } else {
        d = unite(d, sd_segment(p, {0.34f, 0.28f}, {0.84f, -0.22f}, 0.08f));
        d = unite(d, sd_segment(p, {0.34f, -0.22f}, {0.84f, 0.28f}, 0.08f));
      }
      return d;
    }
    case Icon::map_pin: {
      const float d = unite(sd_circle(p, {0, 0.26f}, 0.52f), sd_polygon(p, {{-0.45f, 0.02f}, {0.45f, 0.02f}, {0, -0.92f}}));
      return cut(d, sd_circle(p, {0, 0.26f}, 0.2f));
    }
    case Icon::skull: {
      float d = unite(sd_circle(p, {0, 0.16f}, 0.66f), sd_box(p, {0, -0.52f}, {0.36f, 0.24f}, 0.08f));
      d = cut(d, sd_circle(p, {-0.26f, 0.1f}, 0.17f));
      d = cut(d, sd_circle(p, {0.26f, 0.1f}, 0.17f));
      d = cut(d, sd_polygon(p, {{0, -0.1f}, {-0.09f, -0.28f}, {0.09f, -0.28f}}));
      d = cut(d, sd_box(p, {-0.12f, -0.6f}, {0.035f, 0.13f}));
      return cut(d, sd_box(p, {0.12f, -0.6f}, {0.035f, 0.13f}));
    }
    case Icon::pistol: {
      float d = sd_box(p, {0.06f, 0.36f}, {0.78f, 0.17f}, 0.05f);
      d = unite(d, sd_polygon(p, {{-0.62f, 0.22f}, {-0.12f, 0.22f}, {-0.26f, -0.78f}, {-0.72f, -0.78f}}) - 0.03f);
      // p.y − 0.2 is negative below that height, so the upper piece of the ring is dropped.
      return unite(d, meet(sd_ring(p, {0.0f, 0.04f}, 0.18f, 0.05f), p.y - 0.2f));
    }
    case Icon::reload: {
      const float a = std::atan2(p.y, p.x);
      const float gap0 = 0.35f, gap1 = 1.3f;  // [Units: rad] the opening of the arc
      float d = sd_ring(p, {0, 0}, 0.56f, 0.11f);
      // Inside the opening the distance is forced to at least 0.08, which counts as outside: at
      // size 32 that is 1.28 px, so coverage is 0. The angle is tested, not measured as a
      // distance, so the arc's ends are cut hard.
      if (a > gap0 && a < gap1) d = std::max(d, 0.08f);
      const Vec2 end = Vec2(std::cos(gap0), std::sin(gap0)) * 0.56f;
      const Vec2 tangent{-std::sin(gap0), std::cos(gap0)}, radial{std::cos(gap0), std::sin(gap0)};
      // The arrowhead sits at the gap0 end. Its tip follows the tangent, the way the angle grows,
      // and so points into the opening; its base lies across the ring.
      return unite(d, sd_polygon(p, {end + tangent * 0.34f, end - radial * 0.3f, end + radial * 0.3f}));
    }
    case Icon::grenade: {
      float d = sd_circle(p, {0, -0.16f}, 0.6f);
      d = unite(d, sd_box(p, {0, 0.52f}, {0.2f, 0.13f}, 0.03f));
      d = unite(d, sd_segment(p, {0.14f, 0.62f}, {0.56f, 0.18f}, 0.07f));
      return unite(d, sd_ring(p, {-0.32f, 0.64f}, 0.14f, 0.05f));
    }
    case Icon::menu:
      return unite(sd_box(p, {0, 0.5f}, {0.72f, 0.1f}, 0.08f),
                   unite(sd_box(p, {0, 0}, {0.72f, 0.1f}, 0.08f), sd_box(p, {0, -0.5f}, {0.72f, 0.1f}, 0.08f)));
    case Icon::knife: {
      // A blade pointing up and right, a guard and a grip.
      float d = sd_polygon(p, {{-0.2f, -0.1f}, {0.66f, 0.76f}, {0.1f, 0.2f}, {0.02f, -0.28f}});
      d = unite(d, sd_segment(p, {-0.36f, 0.06f}, {0.12f, -0.42f}, 0.07f));
      return unite(d, sd_segment(p, {-0.14f, -0.22f}, {-0.62f, -0.7f}, 0.12f));
    }
  }
  // Reached by a value without a case. One unit outside is at least half a pixel at any size, so
  // the picture comes out fully transparent.
  return 1;
}

}  // namespace

ui::TextureRef rounded_rect(int width, int height, float radius, Color fill, float border, Color border_color) {
  const Vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  // A larger radius would make sd_box()'s inner box negative; at the limit the short sides become
  // half circles.
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  return paint(width, height, "rounded_rect", [&](Vec2 px) {
    const float d = sd_box(px, half, half, r);
    // The border grows inwards from the edge. With border 2, a point 1 px deep gives coverage(1) =
    // 0, the border colour, and one 4 px deep gives coverage(−2) = 1, the fill.
    const Color inside = border > 0 ? lerp(border_color, fill, coverage(d + border)) : fill;
    return with_alpha(inside, coverage(d));
  });
}

ui::TextureRef circle(int diameter, Color fill, float border, Color border_color) {
  const float r = static_cast<float>(diameter) * 0.5f;
  return paint(diameter, diameter, "circle", [&](Vec2 px) {
    const float d = sd_circle(px, {r, r}, r);
    const Color inside = border > 0 ? lerp(border_color, fill, coverage(d + border)) : fill;
    return with_alpha(inside, coverage(d));
  });
}

// The centre line is half a thickness in from the rim, so the stroke stays within the picture:
// diameter 64 and thickness 4 cover radii 28 to 32.
ui::TextureRef ring(int diameter, float thickness, Color color) {
  const float r = static_cast<float>(diameter) * 0.5f;
  return paint(diameter, diameter, "ring", [&](Vec2 px) {
    return with_alpha(color, coverage(sd_ring(px, {r, r}, r - thickness * 0.5f, thickness * 0.5f)));
  });
}

ui::TextureRef vertical_gradient(int width, int height, Color top, Color bottom) {
  return paint(width, height, "vertical_gradient",
               [&](Vec2 px) { return lerp(top, bottom, px.y / static_cast<float>(std::max(height, 1))); });
}

ui::TextureRef horizontal_gradient(int width, int height, Color left, Color right) {
  return paint(width, height, "horizontal_gradient",
               [&](Vec2 px) { return lerp(left, right, px.x / static_cast<float>(std::max(width, 1))); });
}

ui::TextureRef vignette(int width, int height, Color edge, float inner) {
  const Vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  // Staying below 1 keeps the divisor 1 − inner above zero.
  inner = std::clamp(inner, 0.0f, 0.99f);
  return paint(width, height, "vignette", [&](Vec2 px) {
    // Distance from the middle, 1 at the corners whatever the shape.
    const float d = glm::length((px - half) / half) / std::sqrt(2.0f);
    // t runs from 0 at `inner` to 1 at the corners and is then smoothed so that the fade has no
    // visible start. Only alpha varies; the middle of a side reaches d ≈ 0.71, so corners are the
    // strongest.
    const float t = std::clamp((d - inner) / (1 - inner), 0.0f, 1.0f);
    return with_alpha(edge, t * t * (3 - 2 * t));
  });
}

ui::TextureRef panel(int width, int height, float radius, Color fill, Color border) {
  const Vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  // White takes the fill's own alpha, so the blend lightens the colour without changing its
  // opacity.
  const Color top = lerp(fill, Color{1, 1, 1, fill.a}, 0.05f);
  return paint(width, height, "panel", [&](Vec2 px) {
    const float d = sd_box(px, half, half, r);
    // The lighter tone fades into `fill` over the upper 60% of the height and stays there; the
    // floor of 1 keeps the divisor positive.
    const Color body = lerp(top, fill, std::min(1.0f, px.y / std::max(1.0f, static_cast<float>(height) * 0.6f)));
    return with_alpha(lerp(border, body, coverage(d + 1.5f)), coverage(d));
  });
}

ui::TextureRef icon(Icon kind, int size, Color color) {
  return paint_unit(size, "icon", color, [&](Vec2 p) { return icon_shape(kind, p); });
}

// Marks and shield are measured separately, then the marks are laid over the shield. Counts beyond
// 0 to 3 are clamped rather than refused.
ui::TextureRef rank_badge(int size, int chevrons, int bars, int stars, Color fill, Color mark) {
  chevrons = std::clamp(chevrons, 0, 3);
  bars = std::clamp(bars, 0, 3);
  stars = std::clamp(stars, 0, 3);
  const std::array<Vec2, 7> shield{{{-0.74f, 0.86f}, {0.74f, 0.86f}, {0.74f, -0.1f}, {0.52f, -0.56f},
                                    {0, -0.96f},     {-0.52f, -0.56f}, {-0.74f, -0.1f}}};
  const Color edge = Color{fill.r * 0.55f, fill.g * 0.55f, fill.b * 0.55f, fill.a};
  auto marks = [&](Vec2 p) {
    float d = 1;
    for (int i = 0; i < stars; ++i) {
      // Centres the row: two stars stand at ±0.19, three at −0.38, 0 and 0.38.
      const float x = (static_cast<float>(i) - static_cast<float>(stars - 1) * 0.5f) * 0.38f;
      d = unite(d, sd_polygon(p, star_points({x, 0.6f}, 0.17f, 0.07f)));
    }
    // Stripes stack downwards from under the stars, spaced to fit the shield's point.
    float y = stars > 0 ? 0.34f : 0.46f;
    // Each chevron is a V of two strokes whose point hangs 0.22 below y; y then steps down for the
    // next.
    for (int i = 0; i < chevrons; ++i, y -= 0.19f)
      d = unite(d, unite(sd_segment(p, {-0.44f, y}, {0, y - 0.22f}, 0.065f), sd_segment(p, {0, y - 0.22f}, {0.44f, y}, 0.065f)));
    // Makes room for the last point. One chevron without stars starts at 0.46 and has its point at
    // 0.24; y goes to 0.27, then 0.05, so the first bar clears it.
    if (chevrons > 0) y -= 0.22f;
    for (int i = 0; i < bars; ++i, y -= 0.13f) d = unite(d, sd_box(p, {0, y}, {0.38f - 0.04f * static_cast<float>(i), 0.045f}, 0.02f));
    return d;
  };
  const float half = static_cast<float>(std::clamp(size, 1, 4096)) * 0.5f;
  return paint(size, size, "rank_badge", [&](Vec2 px) {
    const Vec2 p{px.x / half - 1, 1 - px.y / half};
    const float ds = sd_polygon(p, shield) * half;
    // The darker rim scales with the badge but never falls under 1.5 px: at size 128 it is 64 ×
    // 0.06 = 3.84 px.
    const Color body = lerp(edge, fill, coverage(ds + std::max(1.5f, half * 0.06f)));
    const Color base = with_alpha(body, coverage(ds));
    // Multiplying by the shield's coverage clips the marks to its outline.
    return over(with_alpha(mark, coverage(marks(p) * half) * coverage(ds)), base);
  });
}

}  // namespace engine::textures

// --- world surfaces ---------------------------------------------------------------------------

namespace engine::textures {
namespace {

// A hash of a lattice point to [0, 1): the same everywhere, every run.
float lattice(int x, int y, std::uint32_t seed) {
  // The casts make the products wrap as unsigned numbers, which is well defined for negative
  // coordinates too. Only 24 bits are kept at the end: a float holds them exactly, so the result
  // cannot round up to 1.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// A plain % keeps the sign of v; adding the period mends that. For v = −1 and period 4 it gives
// −1, then 3.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// Value noise in [0, 1) over the unit square with `period` cells a side, tiling at its edges.
float noise(Vec2 uv, int period, std::uint32_t seed) {
  const float x = uv.x * static_cast<float>(period), y = uv.y * static_cast<float>(period);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Eases the fractions so that the slope is zero at cell borders; straight blending would show
  // the grid as creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  // Wrapping makes the last cell share its far corners with the first, which is what lets the
  // texture repeat without a seam.
  auto at = [&](int dx, int dy) { return lattice(wrap(x0 + dx, period), wrap(y0 + dy, period), seed); };
  const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
  const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
  return a + (b - a) * fy;
}

// Octaves of noise, each twice as fine and half as strong; in [0, 1).
float fbm(Vec2 uv, int period, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0, amp = 1;
  for (int i = 0; i < octaves; ++i, period *= 2, amp *= 0.5f) {
    // The period stays a whole number as it doubles, so every octave tiles. Each has its own seed,
    // so the layers do not line up.
    sum += amp * noise(uv, period, seed + static_cast<std::uint32_t>(i) * 101u);
    weight += amp;
  }
  // Dividing by the summed strengths (1.75 for three octaves) keeps the range; needs at least one
  // octave.
  return sum / weight;
}

// Distance in texture units to the nearest grout line of a grid with `cells` cells a side.
float grid_distance(float v, int cells) {
  // Lines lie at whole multiples of 1 / cells, the tile's edges included. With 4 cells, v = 0.3
  // gives f = 1.2, which is 0.2 cells or 0.05 from the nearest line.
  const float f = v * static_cast<float>(cells);
  return std::abs(f - std::round(f)) / static_cast<float>(cells);
}

// Factors for brightening or darkening a colour, not colours themselves: 1 leaves it alone, and
// values above 1 are normal.
struct Rgb {
  float r, g, b;
};
Rgb grey(float v) { return {v, v, v}; }

// uv lies in [0, 1), which the casts to int below rely on for flooring. Periods and repeat counts
// must be whole numbers for a surface to tile. `texel` is one pixel's width in uv, used where a
// line should keep its width in pixels.
Rgb surface_pixel(Surface kind, Vec2 uv, float texel) {
  switch (kind) {
    case Surface::none: return grey(1);
    case Surface::asphalt: {
      // Fine grit with pale stones in it, darker wear patches, the odd thin crack.
      const float grit = noise(uv, 128, 1) * 0.5f + noise(uv, 64, 2) * 0.5f;
      const float stones = noise(uv, 96, 3) > 0.86f ? 0.35f : 0.0f;
      const float wear = fbm(uv, 4, 3, 4);
      // The distance of the noise from its middle value is near zero along winding contour lines;
      // a narrow threshold on it draws those as cracks.
      const float crack_field = std::abs(fbm(uv, 6, 3, 5) - 0.5f);
      const float crack = crack_field < 0.007f ? 0.35f : 0.0f;
      return grey(0.78f + 0.35f * grit + stones - 0.25f * wear - crack);
    }
    case Surface::pavement: {
      // Square slabs with dark joints, each slab a little different, grit on top.
      const float joint = std::min(grid_distance(uv.x, 4), grid_distance(uv.y, 4));
      const int sx = static_cast<int>(uv.x * 4), sy = static_cast<int>(uv.y * 4);
      const float slab = 0.9f + 0.2f * lattice(sx, sy, 7);
      const float grain = 0.9f + 0.2f * noise(uv, 96, 8) + 0.1f * fbm(uv, 8, 3, 9);
      // Dark next to the joint and half dark one texel further out, so the line has a softer edge.
      const float groove = joint < texel * 1.5f ? 0.55f : (joint < texel * 2.5f ? 0.85f : 1.0f);
      return grey(slab * grain * groove);
    }
    case Surface::brick: {
      // Running bond: 8 courses a tile, 4 bricks a course, every other course shifted half a brick;
      // pale mortar; each brick its own shade and a little warmer or cooler.
      constexpr int courses = 8, per_row = 4;
      const float row_f = uv.y * courses;
      const int row = static_cast<int>(row_f);
      const float shifted = uv.x * per_row + (row % 2 == 1 ? 0.5f : 0.0f);
      const int col = static_cast<int>(std::floor(shifted));
      const float fx = shifted - std::floor(shifted), fy = row_f - static_cast<float>(row);
      const float mortar_x = 0.05f, mortar_y = 0.09f;
      // Measured in fractions of a brick: 0.05 / 4 and 0.09 / 8 of the tile are both about 0.012,
      // so upright and level joints look equally thick.
      const bool mortar = fx < mortar_x || fy < mortar_y;
      if (mortar) {
        const float m = 1.3f + 0.12f * noise(uv, 64, 11);
        return {m, m * 0.98f, m * 0.94f};
      }
      // In shifted rows the last half brick has column 4, which wraps to 0. It continues across
      // the tile's edge into column 0, so both halves must get the same shade and warmth.
      const float shade = 0.8f + 0.32f * lattice(wrap(col, per_row), row, 12);
      const float warm = 0.9f + 0.2f * lattice(wrap(col, per_row), row, 13);
      const float grain = 0.88f + 0.24f * noise(uv, 128, 14);
      const float chip = noise(uv, 48, 15) > 0.88f ? 0.75f : 1.0f;
      const float v = shade * grain * chip;
      // Red gains what blue loses: warm = 1.1 gives blue 0.9.
      return {v * warm, v, v * (2 - warm)};
    }
    case Surface::plaster: {
      // Soft blotches, streaks of grime running down, fine sand grain.
      const float blotch = fbm(uv, 4, 4, 21);
      // Holding y at 0 makes the first noise depend on x alone, giving vertical streaks; the
      // coarse second one varies them along their length.
      const float streaks = noise({uv.x, 0.0f}, 24, 22) * noise(uv, 3, 24);
      const float grain = noise(uv, 128, 23);
      return grey(0.86f + 0.3f * blotch - 0.14f * streaks * streaks + 0.1f * grain);
    }
    case Surface::concrete: {
      // Cast panels with seams and tie holes, mottled, with small pits.
      const float seam = std::min(grid_distance(uv.x, 2), grid_distance(uv.y, 2));
      const float mottle = fbm(uv, 8, 4, 31);
      const float pits = noise(uv, 128, 32) > 0.9f ? 0.7f : 1.0f;
      // One hole in the middle of each of 4 × 4 cells. The seams fall on borders between those
      // cells, so a hole never meets one.
      const Vec2 hole = glm::fract(uv * 4.0f) - Vec2(0.5f);
      const float tie = glm::length(hole) < 0.03f ? 0.55f : 1.0f;
      const float groove = seam < texel * 1.5f ? 0.7f : 1.0f;
      return grey((0.82f + 0.35f * mottle) * pits * tie * groove);
    }
    case Surface::metal: {
      // Brushed sheets with seams and rivets, rust blooming from the edges.
      const float brushed = 0.7f * lattice(0, static_cast<int>(uv.y * 256), 41) + 0.3f * noise(uv, 32, 44);
      const float seam = grid_distance(uv.y, 2);
      const Vec2 r = glm::fract(uv * Vec2(8, 2)) - Vec2(0.5f, 0.08f);
      // A cell is an eighth of the tile wide but half of it tall, so a step in r.y is four times
      // as long; scaling by 4 makes the rivets round.
      const float rivet = glm::length(r * Vec2(1, 4)) < 0.09f ? 1.25f : 1.0f;
      // Clean up to 0.55 and full rust from 0.8; a noise value of 0.6 gives 0.2.
      const float rust = std::clamp((fbm(uv, 6, 4, 42) - 0.55f) * 4, 0.0f, 1.0f);
      const float base = (0.9f + 0.2f * brushed) * rivet * (seam < texel * 1.5f ? 0.6f : 1.0f);
      return {base * (1 + 0.35f * rust), base * (1 - 0.1f * rust), base * (1 - 0.45f * rust)};
    }
    case Surface::wood: {
      // Planks across the tile with gaps, each its own tone, with wavy grain and knots.
      constexpr int planks = 6;
      const float p = uv.y * planks;
      const int plank = static_cast<int>(p);
      const float fy = p - static_cast<float>(plank);
      const float tone = 0.82f + 0.3f * lattice(plank, 0, 51);
      // A seed per plank stops the grain from running on across the gap.
      const float wobble = fbm(uv, 4, 3, 52 + static_cast<std::uint32_t>(plank));
      // Nine bands per plank, bent by the noise, which shifts them by up to six cycles.
      const float grain = 0.5f + 0.5f * std::sin((fy * 9 + wobble * 6) * 6.2831853f);
      const float knot = noise(uv, 16, 53) > 0.9f ? 0.7f : 1.0f;
      const float gap = fy < 0.06f ? 0.45f : 1.0f;
      const float v = tone * (0.85f + 0.25f * grain) * knot * gap;
      return {v * 1.05f, v, v * 0.9f};
    }
    case Surface::foliage: {
      // Clumps of leaves, light on top of dark gaps, some yellowed.
      const float leaves = fbm(uv, 16, 3, 61);
      const float fine = noise(uv, 96, 62);
      const float clump = leaves * 0.7f + fine * 0.3f;
      // The jump from 0.45 to 0.75 at the threshold is what separates gaps from leaves; above it,
      // denser clumps get lighter.
      const float v = clump < 0.42f ? 0.45f : 0.75f + 0.6f * (clump - 0.42f);
      const float yellow = noise(uv, 24, 63) > 0.8f ? 0.25f : 0.0f;
      return {v * (1 + yellow), v, v * (1 - yellow)};
    }
    case Surface::cloth: {
      // A weave, stains and wear.
      const float warp = 0.5f + 0.5f * std::sin(uv.x * 6.2831853f * 64);
      const float weft = 0.5f + 0.5f * std::sin(uv.y * 6.2831853f * 64);
      const float weave = 0.92f + 0.08f * (warp * weft);
      const float stain = fbm(uv, 4, 4, 71);
      const float dirt = stain > 0.6f ? 0.7f : 1.0f;
      const float tear = noise(uv, 12, 72) > 0.92f ? 0.55f : 1.0f;
      return grey(weave * (0.85f + 0.3f * stain) * dirt * tear);
    }
    case Surface::skin: {
      // Mottled, bruised dead skin with dark sores.
      const float mottle = fbm(uv, 6, 4, 81);
      const float bruise = std::clamp((fbm(uv, 3, 3, 82) - 0.55f) * 3, 0.0f, 1.0f);
      const float sore = noise(uv, 20, 83) > 0.88f ? 0.55f : 1.0f;
      const float v = (0.8f + 0.4f * mottle) * sore;
      // Green drops most, by up to 35%, which pushes bruises towards purple.
      return {v * (1 - 0.1f * bruise), v * (1 - 0.35f * bruise), v * (1 + 0.05f * bruise)};
    }
  }
  return grey(1);
}

}  // namespace

Image surface_texture(Surface kind, int size) {
  size = std::clamp(size, 8, 1024);
  Image img;
  img.width = img.height = size;
  img.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  const float texel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Sampling at pixel centres keeps uv off both edges of the tile, so the first and last
      // columns do not show the same point twice when it repeats.
      const Vec2 uv{(static_cast<float>(x) + 0.5f) * texel, (static_cast<float>(y) + 0.5f) * texel};
      const Rgb c = surface_pixel(kind, uv, texel);
      std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
      // Stored halved: 128 is "as it is", up to twice as bright.
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.99f) * 128)); };
      // The cap of 1.99 keeps the rounded product within a byte: 1.99 × 128 = 254.72, stored as
      // 255. A value that is not finite is stored as 1, no change.
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = 255;
    }
  }
  return img;
}

}  // namespace engine::textures
