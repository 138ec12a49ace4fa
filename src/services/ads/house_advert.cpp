#include "services/ads/house_advert.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace services::house_advert {

namespace {

using engine::Color;
using engine::Vec2;

Color rgb(int r, int g, int b, int a = 255) { return Color::from_bytes(r, g, b, a); }
Color mix(Color a, Color b, float t) { return engine::lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// A pixel buffer painted with coverage-blended shapes, (0, 0) the top-left corner, y down.
class Painter {
 public:
  Painter(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Color{0, 0, 0, 1}) {}

  void blend(int x, int y, Color c, float coverage = 1) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    Color& d = px_[static_cast<std::size_t>(y) * w_ + x];
    d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), 1};
  }
  // Fills where `inside` holds within the box, 4 × 4 samples a pixel for smooth edges.
  template <class F>
  void fill(Color c, F inside, float x0, float y0, float x1, float y1) {
    for (int y = std::max(0, static_cast<int>(y0) - 1); y < std::min(h_, static_cast<int>(y1) + 2); ++y)
      for (int x = std::max(0, static_cast<int>(x0) - 1); x < std::min(w_, static_cast<int>(x1) + 2); ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
        if (hits) blend(x, y, c, hits / 16.0f);
      }
  }
  void circle(Vec2 m, float r, Color c) {
    fill(c, [&](float x, float y) { return (x - m.x) * (x - m.x) + (y - m.y) * (y - m.y) <= r * r; }, m.x - r, m.y - r,
         m.x + r, m.y + r);
  }
  void rect(float x, float y, float w, float h, Color c) {
    fill(c, [&](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; }, x, y, x + w, y + h);
  }
  // A stroke with round ends.
  void line(Vec2 a, Vec2 b, float width, Color c) {
    const Vec2 ab = b - a;
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f), r = width / 2;
    fill(c,
         [&](float x, float y) {
           const Vec2 p{x, y};
           const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
           const Vec2 d = p - (a + ab * t);
           return glm::dot(d, d) <= r * r;
         },
         std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r);
  }
  // Any polygon, by the even-odd rule.
  void polygon(const std::vector<Vec2>& pts, Color c) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 p : pts) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    fill(c,
         [&](float x, float y) {
           bool in = false;
           for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
             if ((pts[i].y > y) != (pts[j].y > y) &&
                 x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
               in = !in;
           return in;
         },
         x0, y0, x1, y1);
  }

  engine::ui::TextureRef texture(const char* name) const {
    auto t = std::make_shared<engine::ui::Texture>(w_, h_);
    t->name = name;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) t->set_pixel(x, y, px_[static_cast<std::size_t>(y) * w_ + x]);
    return t;
  }

  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  std::vector<Color> px_;
};

// A zombie shambling toward the viewer with its arms out: `feet` is where it stands, `h` its
// height in pixels, `stride` which leg steps out.
void zombie(Painter& p, Vec2 feet, float h, Color c, bool stride) {
  auto at = [&](float x, float y) { return Vec2{feet.x + x * h, feet.y - y * h}; };
  p.circle(at(0.05f, 0.875f), 0.068f * h, c);                                // head, lolling to one side
  p.line(at(0.0f, 0.83f), at(0.04f, 0.86f), 0.06f * h, c);                   // neck
  p.polygon({at(-0.13f, 0.77f), at(-0.02f, 0.815f), at(0.13f, 0.80f), at(0.10f, 0.62f), at(0.12f, 0.45f),
             at(0.07f, 0.42f), at(0.02f, 0.46f), at(-0.05f, 0.41f), at(-0.12f, 0.45f), at(-0.09f, 0.62f)},
            c);  // torso hunched, one shoulder dropped, its shirt torn at the hem
  // Arms raised toward the viewer, one higher, hands hanging.
  p.line(at(-0.11f, 0.74f), at(-0.30f, 0.67f), 0.06f * h, c);
  p.line(at(-0.30f, 0.67f), at(-0.36f, 0.60f), 0.045f * h, c);
  p.line(at(0.11f, 0.77f), at(0.27f, 0.74f), 0.06f * h, c);
  p.line(at(0.27f, 0.74f), at(0.34f, 0.69f), 0.045f * h, c);
  // Legs: one dragging behind, one stepping.
  const float step = stride ? 1.0f : -1.0f;
  p.line(at(-0.05f, 0.46f), at(-0.12f * step, 0.24f), 0.085f * h, c);
  p.line(at(-0.12f * step, 0.24f), at(-0.08f * step, 0.0f), 0.075f * h, c);
  p.line(at(0.06f, 0.46f), at(0.09f * step, 0.24f), 0.085f * h, c);
  p.line(at(0.09f * step, 0.24f), at(0.13f * step, 0.01f), 0.075f * h, c);
}

engine::ui::TextureRef paint() {
  Painter p(kPictureWidth, kPictureHeight);
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const Vec2 vanish{w * 0.5f, h * 0.6f};

  // Dusk: a deep violet sky burning orange toward the horizon.
  const Color sky_top = rgb(22, 18, 44), sky_mid = rgb(104, 44, 72), sky_low = rgb(238, 122, 58);
  for (int y = 0; y < p.height(); ++y) {
    const float t = static_cast<float>(y) / vanish.y;
    const Color row = t < 0.6f ? mix(sky_top, sky_mid, t / 0.6f) : mix(sky_mid, sky_low, (t - 0.6f) / 0.4f);
    for (int x = 0; x < p.width(); ++x) p.blend(x, y, row);
  }
  // The low sun with its glow, sitting in the end of the street.
  for (int k = 6; k >= 1; --k) p.circle(vanish + Vec2{0, -h * 0.05f}, h * (0.07f + 0.05f * k), rgb(255, 170, 90, 18));
  p.circle(vanish + Vec2{0, -h * 0.05f}, h * 0.075f, rgb(255, 214, 150));

  // The street: asphalt running to the sun, pavements at its sides, the centre line's dashes.
  const Color asphalt = rgb(30, 22, 30), kerb = rgb(44, 32, 42);
  p.polygon({{0, h}, {w, h}, vanish + Vec2{6, 0}, vanish + Vec2{-6, 0}}, kerb);
  p.polygon({{w * 0.1f, h}, {w * 0.9f, h}, vanish + Vec2{3, 0}, vanish + Vec2{-3, 0}}, asphalt);
  for (float t = 0.08f; t < 0.95f; t += 0.16f) {
    auto on = [&](float s) { return vanish + (Vec2{w * 0.5f, h} - vanish) * (1 - s); };
    p.line(on(t), on(t + 0.06f), 1 + 5 * (1 - t), rgb(200, 150, 90, 90));
  }

  // Buildings down both sides, darker near, each block a little lower toward the end.
  const Color block_near = rgb(20, 14, 24), block_far = rgb(70, 38, 60);
  for (int side = 0; side < 2; ++side) {
    const float dir = side == 0 ? -1.0f : 1.0f;
    float t = 0;
    int k = 0;
    while (t < 0.96f) {
      const float t1 = std::min(0.985f, t + 0.14f + 0.06f * static_cast<float>((k * 7 + side * 3) % 4));
      auto edge_x = [&](float s) { return vanish.x + dir * (w * 0.5f) * (1 - s) * 1.05f; };
      auto base_y = [&](float s) { return vanish.y + (h - vanish.y) * (1 - s); };
      const float rise = h * (0.55f + 0.12f * static_cast<float>((k * 5 + side) % 3));
      auto top_y = [&](float s) { return vanish.y - rise * (1 - s); };
      const Color c = mix(block_near, block_far, t * 0.9f);
      p.polygon({{edge_x(t), base_y(t) + 2}, {edge_x(t), top_y(t)}, {edge_x(t1), top_y(t1)}, {edge_x(t1), base_y(t1) + 2}}, c);
      // A few windows lit by someone still holding out.
      for (int wi = 0; wi < 3; ++wi)
        if ((k * 3 + wi + side) % 4 == 0) {
          const float s = t + (t1 - t) * (0.3f + 0.2f * static_cast<float>(wi));
          const float size = 10 * (1 - s);
          p.rect(edge_x(s) - size / 2, top_y(s) + (base_y(s) - top_y(s)) * 0.35f, size * 0.7f, size, rgb(246, 180, 90, 200));
        }
      t = t1;
      ++k;
    }
  }

  // A street lamp on the left, its light pooling on the pavement.
  const Vec2 lamp_foot{w * 0.2f, h * 0.94f}, lamp_head{w * 0.21f, h * 0.28f};
  p.line(lamp_foot, lamp_head, 5, rgb(12, 8, 14));
  p.line(lamp_head, lamp_head + Vec2{26, 4}, 4, rgb(12, 8, 14));
  for (int k = 4; k >= 1; --k) p.circle(lamp_head + Vec2{28, 10}, 8.0f * k, rgb(255, 200, 120, 20));
  p.circle(lamp_head + Vec2{28, 8}, 5, rgb(255, 228, 170));

  // Haze over the far street, so the ones behind come out of it.
  for (int y = static_cast<int>(vanish.y - h * 0.14f); y < static_cast<int>(vanish.y + h * 0.1f); ++y) {
    const float d = std::abs(static_cast<float>(y) - vanish.y) / (h * 0.14f);
    for (int x = 0; x < p.width(); ++x) p.blend(x, y, rgb(240, 140, 80), 0.22f * (1 - d));
  }

  // The dead walking: two in the haze, one close.
  zombie(p, {w * 0.41f, h * 0.72f}, h * 0.2f, rgb(40, 20, 32), true);
  zombie(p, {w * 0.61f, h * 0.68f}, h * 0.13f, rgb(56, 28, 42), false);
  zombie(p, {w * 0.5f, h * 0.97f}, h * 0.62f, rgb(8, 5, 9), true);

  // Darker corners, to hold the eye in the middle.
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const float dx = (static_cast<float>(x) / w - 0.5f) * 2, dy = (static_cast<float>(y) / h - 0.5f) * 2;
      const float r = std::sqrt(dx * dx * 0.7f + dy * dy * 0.9f);
      p.blend(x, y, Color{0, 0, 0, 1}, std::clamp((r - 0.7f) * 0.9f, 0.0f, 0.6f));
    }
  return p.texture("house advert");
}

}  // namespace

engine::ui::TextureRef picture() {
  static const engine::ui::TextureRef t = paint();
  return t;
}

engine::ui::Rect crop_for(float box_aspect) {
  const float picture_aspect = static_cast<float>(kPictureWidth) / kPictureHeight;
  // The close zombie stands in the middle, from the bottom edge to about two thirds up.
  float uv_h = 0.72f;
  float uv_w = uv_h * box_aspect / picture_aspect;
  if (uv_w > 1) {
    uv_h /= uv_w;
    uv_w = 1;
  }
  return {0.5f - uv_w / 2, 0.02f, uv_w, uv_h};
}

}  // namespace services::house_advert
