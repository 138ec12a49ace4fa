#include "content/hub/hub_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/hub/mission_board.h"
#include "game/hub/rank_ladder.h"

namespace content::hub {

namespace {

using engine::Color;

Color rgb(int r, int g, int b, int a = 255) { return Color::from_bytes(r, g, b, a); }
Color mix(Color a, Color b, float t) { return engine::lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// A pixel buffer painted with coverage-blended shapes, (0, 0) the top-left corner.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Color{0, 0, 0, 0}) {}

  int width() const { return w_; }
  int height() const { return h_; }

  void blend(int x, int y, Color c, float coverage = 1) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Color& d = px_[static_cast<std::size_t>(y) * w_ + x];
    if (a >= 1) {  // what the mix below comes to when the paint covers the pixel wholly
      d = {c.r, c.g, c.b, 1};
      return;
    }
    const float out_a = a + d.a * (1 - a);
    if (out_a <= 0) return;
    auto ch = [&](float s, float dst) { return (s * a + dst * d.a * (1 - a)) / out_a; };
    d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), out_a};
  }

  // Fills the points where `inside(x, y)` holds, 4 × 4 samples a pixel for smooth edges.
  template <class F>
  void fill(Color c, F inside, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = w_;
    if (y1 < 0) y1 = h_;
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
        if (hits) blend(x, y, c, hits / 16.0f);
      }
  }

  // The samples fill's test would take, counted per column and per row: a rectangle's inside
  // test is one along x and one along y, so a pixel's count is the product of the two.
  void rect(float x, float y, float w, float h, Color c) {
    const int x0 = std::max(0, static_cast<int>(x) - 1), x1 = std::min(w_, static_cast<int>(x + w) + 2);
    const int y0 = std::max(0, static_cast<int>(y) - 1), y1 = std::min(h_, static_cast<int>(y + h) + 2);
    if (x0 >= x1 || y0 >= y1) return;
    std::vector<int> across(static_cast<std::size_t>(x1 - x0));
    for (int px = x0; px < x1; ++px)
      for (int sx = 0; sx < 4; ++sx) {
        const float v = px + (sx + 0.5f) / 4;
        across[static_cast<std::size_t>(px - x0)] += v >= x && v < x + w ? 1 : 0;
      }
    for (int py = y0; py < y1; ++py) {
      int down = 0;
      for (int sy = 0; sy < 4; ++sy) {
        const float v = py + (sy + 0.5f) / 4;
        down += v >= y && v < y + h ? 1 : 0;
      }
      if (down == 0) continue;
      for (int px = x0; px < x1; ++px)
        if (const int n = down * across[static_cast<std::size_t>(px - x0)]) blend(px, py, c, n / 16.0f);
    }
  }
  void circle(float cx, float cy, float r, Color c) {
    fill(c, [&](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; },
         static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, static_cast<int>(cx + r) + 2, static_cast<int>(cy + r) + 2);
  }
  // A convex or concave polygon by the even-odd rule, at the same 4 x 4 samples a pixel as fill:
  // a sample is inside when an odd number of edge crossings of its row lie to its right. The
  // crossings of each sample row are found once, not once a sample.
  void polygon(const std::vector<engine::Vec2>& pts, Color c) {
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (auto p : pts) {
      minx = std::min(minx, p.x), miny = std::min(miny, p.y), maxx = std::max(maxx, p.x), maxy = std::max(maxy, p.y);
    }
    const int x0 = std::max(0, static_cast<int>(minx) - 1), x1 = std::min(w_, static_cast<int>(maxx) + 2);
    const int y0 = std::max(0, static_cast<int>(miny) - 1), y1 = std::min(h_, static_cast<int>(maxy) + 2);
    if (x0 >= x1 || pts.empty()) return;
    std::vector<int> hits(static_cast<std::size_t>(x1 - x0));
    std::vector<float> crossings;
    for (int y = y0; y < y1; ++y) {
      std::fill(hits.begin(), hits.end(), 0);
      for (int sy = 0; sy < 4; ++sy) {
        const float py = y + (sy + 0.5f) / 4;
        crossings.clear();
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const auto a = pts[i], b = pts[j];
          if ((a.y > py) != (b.y > py)) crossings.push_back((b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x);
        }
        if (crossings.empty()) continue;
        std::sort(crossings.begin(), crossings.end());
        // Sample k of the row lies at (k + 0.5) / 4, exactly, so it is left of a crossing c
        // exactly when k < 4c - 0.5 (exact in double): the samples between two crossings are a
        // run of indices, inside when an odd number of crossings lies to their right.
        const int k0 = 4 * x0, k1 = 4 * x1;
        const int n = static_cast<int>(crossings.size());
        int from = k0;
        for (int j = 0; j <= n; ++j) {
          const int to = j == n ? k1
                                : static_cast<int>(std::clamp(std::ceil(4.0 * crossings[static_cast<std::size_t>(j)] - 0.5),
                                                              static_cast<double>(k0), static_cast<double>(k1)));
          if ((n - j) % 2 == 1) add_samples(hits, from, to, x0);
          from = std::max(from, to);
        }
      }
      for (int x = x0; x < x1; ++x)
        if (const int n = hits[static_cast<std::size_t>(x - x0)]) blend(x, y, c, n / 16.0f);
    }
  }
  // Counts samples k0 .. k1 - 1 of a row (4 a pixel, from pixel x0) into their pixels.
  static void add_samples(std::vector<int>& hits, int k0, int k1, int x0) {
    int k = k0;
    for (; k < k1 && k % 4 != 0; ++k) ++hits[static_cast<std::size_t>(k / 4 - x0)];
    for (; k + 4 <= k1; k += 4) hits[static_cast<std::size_t>(k / 4 - x0)] += 4;
    for (; k < k1; ++k) ++hits[static_cast<std::size_t>(k / 4 - x0)];
  }

  // A thick segment with round ends. Distance to the segment changes by at most 0.53 px from a
  // pixel's centre to any of its samples, so a pixel whose centre lies well outside (or inside)
  // the stroke has none (or all) of them inside: only the pixels along its edge are sampled.
  void line(engine::Vec2 a, engine::Vec2 b, float width, Color c) {
    const engine::Vec2 d = b - a;
    const float len2 = std::max(glm::dot(d, d), 1e-6f);
    const float r = width / 2;
    const auto dist2 = [&](float px, float py) {
      const engine::Vec2 p{px, py};
      const float t = std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
      const engine::Vec2 q = a + d * t;
      return glm::dot(p - q, p - q);
    };
    constexpr float kMargin = 0.6f;  // [Units: px] over 0.53, the farthest sample from the centre
    const float outside = (r + kMargin) * (r + kMargin), inside = r > kMargin ? (r - kMargin) * (r - kMargin) : -1;
    const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - r) - 1);
    const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - r) - 1);
    const int x1 = std::min(w_, static_cast<int>(std::max(a.x, b.x) + r) + 2);
    const int y1 = std::min(h_, static_cast<int>(std::max(a.y, b.y) + r) + 2);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float centre = dist2(x + 0.5f, y + 0.5f);
        if (centre > outside) continue;
        int hits = 16;
        if (!(centre < inside)) {
          hits = 0;
          for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) hits += dist2(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) <= r * r ? 1 : 0;
        }
        if (hits) blend(x, y, c, hits / 16.0f);
      }
  }

  std::vector<std::uint8_t> bytes() const {
    // Each channel rounded half away from zero, as lround does, without its call: x + 0.5 is
    // exact in double, so truncating it rounds x.
    const auto byte = [](float v) {
      const float x = std::clamp(v, 0.0f, 1.0f) * 255;
      return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5));
    };
    std::vector<std::uint8_t> out(px_.size() * 4);
    for (std::size_t i = 0; i < px_.size(); ++i) {
      const Color& p = px_[i];
      out[i * 4 + 0] = byte(p.r);
      out[i * 4 + 1] = byte(p.g);
      out[i * 4 + 2] = byte(p.b);
      out[i * 4 + 3] = byte(p.a);
    }
    return out;
  }

 private:
  int w_, h_;
  std::vector<Color> px_;
};

// ---------------------------------------------------------------------------------------------
// Badges

struct Series {
  int first;        // first rank index of the series
  int tier;         // 0 bronze .. 5 the top: sets the metal and the shape
};
// The ladder's series by their first index; a rank's grade is its distance from the first.
constexpr std::array<Series, 20> kSeries{{
    {0, 0},  {4, 0},  {9, 0},  {13, 1}, {17, 1}, {20, 1}, {22, 2}, {26, 2}, {29, 2}, {35, 3},
    {41, 3}, {45, 3}, {49, 4}, {52, 4}, {57, 4}, {61, 5}, {65, 5}, {67, 5}, {70, 5}, {73, 6},
}};

struct Metal {
  Color base, light, dark;
};
const std::array<Metal, 7> kMetals{{
    {rgb(150, 98, 58), rgb(205, 150, 100), rgb(92, 58, 32)},     // bronze
    {rgb(150, 156, 166), rgb(214, 220, 228), rgb(86, 92, 102)},  // silver
    {rgb(204, 160, 52), rgb(248, 214, 120), rgb(128, 94, 22)},   // gold
    {rgb(70, 120, 190), rgb(150, 196, 240), rgb(32, 60, 112)},   // blue steel
    {rgb(176, 60, 52), rgb(236, 128, 112), rgb(100, 28, 24)},    // red
    {rgb(58, 60, 66), rgb(150, 152, 160), rgb(22, 22, 26)},      // black
    {rgb(214, 74, 46), rgb(252, 196, 92), rgb(60, 14, 10)},      // the last rank: ember
}};

std::vector<std::uint8_t> badge_pixels(int rank) {
  const float s = kBadgeSize;
  Canvas c(kBadgeSize, kBadgeSize);
  std::size_t series = 0;
  for (std::size_t i = 0; i < kSeries.size(); ++i)
    if (rank >= kSeries[i].first) series = i;
  const int tier = kSeries[series].tier;
  const int grade = rank - kSeries[series].first;  // 0 for the series' first title
  const Metal& m = kMetals[static_cast<std::size_t>(tier)];

  // The shield: wider and more pointed the higher the tier.
  const float top = s * 0.08f, bottom = s * 0.94f, half = s * (0.34f + 0.02f * static_cast<float>(tier));
  const float cx = s / 2;
  auto shield = [&](float inset) {
    return std::vector<engine::Vec2>{{cx - half + inset, top + inset},
                                     {cx + half - inset, top + inset},
                                     {cx + half - inset, s * 0.58f},
                                     {cx, bottom - inset * 1.4f},
                                     {cx - half + inset, s * 0.58f}};
  };
  c.polygon(shield(0), m.dark);
  c.polygon(shield(3), m.base);
  c.polygon(shield(9), mix(m.base, m.dark, 0.35f));
  // A light rim along the top.
  c.rect(cx - half + 9, top + 9, 2 * (half - 9), 4, m.light);

  // Chevrons: one more for each grade, three at most in a column; stars above for the tiers.
  const int chevrons = std::min(grade + 1, 5);
  const float cw = half * 0.78f, step = s * 0.085f;
  float y = s * 0.40f;
  for (int i = 0; i < chevrons; ++i, y += step) {
    c.line({cx - cw, y}, {cx, y + s * 0.12f}, s * 0.055f, m.light);
    c.line({cx, y + s * 0.12f}, {cx + cw, y}, s * 0.055f, m.light);
  }
  const int stars = tier == 6 ? 3 : tier / 2;
  for (int i = 0; i < stars; ++i) {
    const float sx = cx + (static_cast<float>(i) - (stars - 1) / 2.0f) * s * 0.17f;
    const float sy = s * 0.26f, r = s * 0.065f;
    std::vector<engine::Vec2> star;
    for (int k = 0; k < 10; ++k) {
      const float a = -1.5707963f + static_cast<float>(k) * 3.14159265f / 5;
      const float rr = k % 2 ? r * 0.45f : r;
      star.push_back({sx + std::cos(a) * rr, sy + std::sin(a) * rr});
    }
    c.polygon(star, m.light);
  }
  return c.bytes();
}

// ---------------------------------------------------------------------------------------------
// Mission pictures

// A small deterministic hash for picture variety.
float noise(int seed, int i) {
  std::uint32_t h = static_cast<std::uint32_t>(seed) * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u;
  h ^= h >> 16;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xffff) / 65535.0f;
}

// A hunched figure standing on the ground line at (x, ground), `h` tall.
void figure(Canvas& c, float x, float ground, float h, Color col, bool dog) {
  if (dog) {
    c.rect(x - h * 0.5f, ground - h * 0.45f, h, h * 0.25f, col);
    c.circle(x + h * 0.55f, ground - h * 0.45f, h * 0.16f, col);
    for (float lx : {-0.45f, -0.25f, 0.25f, 0.4f}) c.rect(x + lx * h, ground - h * 0.25f, h * 0.08f, h * 0.25f, col);
    return;
  }
  c.circle(x + h * 0.06f, ground - h * 0.88f, h * 0.11f, col);
  c.polygon({{x - h * 0.14f, ground - h * 0.78f}, {x + h * 0.16f, ground - h * 0.74f}, {x + h * 0.12f, ground - h * 0.38f},
             {x - h * 0.12f, ground - h * 0.38f}},
            col);
  c.line({x + h * 0.1f, ground - h * 0.7f}, {x + h * 0.42f, ground - h * 0.62f}, h * 0.07f, col);  // reaching arm
  c.line({x - h * 0.06f, ground - h * 0.4f}, {x - h * 0.14f, ground}, h * 0.08f, col);
  c.line({x + h * 0.06f, ground - h * 0.4f}, {x + h * 0.14f, ground}, h * 0.08f, col);
}

std::vector<std::uint8_t> mission_pixels(int mission) {
  const int w = kMissionPictureWidth, h = kMissionPictureHeight;
  Canvas c(w, h);
  // Sky: from a deep dusk at the top to a burning horizon, shifted a little per mission.
  const float hue = noise(mission, 1);
  const Color sky_top = mix(rgb(22, 26, 44), rgb(34, 22, 40), hue);
  const Color sky_low = mix(rgb(196, 92, 52), rgb(150, 60, 70), hue);
  for (int y = 0; y < h; ++y) {
    const Color row = mix(sky_top, sky_low, static_cast<float>(y) / (h * 0.7f));
    for (int x = 0; x < w; ++x) c.blend(x, y, row);
  }
  c.circle(w * (0.2f + 0.6f * noise(mission, 2)), h * 0.52f, h * 0.14f, rgb(250, 190, 120, 220));

  // Far hills, then the town's skyline, then the ground.
  const Color far = rgb(60, 40, 52), near = rgb(30, 22, 30), ground = rgb(18, 14, 18);
  std::vector<engine::Vec2> hills{{0, static_cast<float>(h)}};
  for (int i = 0; i <= 8; ++i)
    hills.push_back({w * i / 8.0f, h * (0.5f + 0.14f * noise(mission, 10 + i))});
  hills.push_back({static_cast<float>(w), static_cast<float>(h)});
  c.polygon(hills, far);
  float x = 0;
  for (int i = 0; x < w; ++i) {
    const float bw = 18 + 34 * noise(mission, 30 + i);
    const float bh = h * (0.12f + 0.3f * noise(mission, 60 + i));
    c.rect(x, h * 0.78f - bh, bw - 3, bh + 2, near);
    if (noise(mission, 90 + i) > 0.6f) c.rect(x + bw * 0.3f, h * 0.78f - bh + 6, 4, 4, rgb(240, 180, 90, 200));
    x += bw;
  }
  c.rect(0, h * 0.78f, w, h * 0.22f + 1, ground);

  // The threat: one figure per objective count at rank 1, of the kind asked for.
  const std::vector<game::Objective> objectives = game::mission_objectives(mission, 1);
  float fx = w * 0.55f;
  for (const game::Objective& o : objectives) {
    const bool dog = o.kind == game::EnemyKind::dog;
    const bool crawler = o.kind == game::EnemyKind::crawler;
    const float fh = crawler ? h * 0.2f : h * (0.34f + 0.06f * noise(mission, static_cast<int>(fx)));
    const Color col = o.kind == game::EnemyKind::arms_dealer || o.kind == game::EnemyKind::soldier ? rgb(10, 12, 8) : rgb(8, 6, 8);
    figure(c, fx, h * 0.8f, fh, col, dog);
    fx += w * 0.13f;
  }
  // A thin frame.
  c.rect(0, 0, w, 2, rgb(214, 74, 46));
  c.rect(0, h - 2, w, 2, rgb(214, 74, 46));
  return c.bytes();
}

std::string badge_name(int rank) { return "Badge " + std::to_string(rank) + " " + std::string(game::rank_title(rank)); }
std::string mission_name(int mission) { return "Mission " + std::to_string(mission); }

}  // namespace

// Painted on first use: a scene hands out every badge and picture, and shows one or two.
const std::vector<engine::ui::TextureRef>& rank_badges() {
  static const std::vector<engine::ui::TextureRef> badges = [] {
    std::vector<engine::ui::TextureRef> v;
    v.reserve(game::kRankCount);
    for (int r = 0; r < game::kRankCount; ++r)
      v.push_back(engine::ui::Texture::painted_on_use(kBadgeSize, kBadgeSize, badge_name(r), [r] { return badge_pixels(r); }));
    return v;
  }();
  return badges;
}

engine::ui::TextureRef mission_picture(int mission) {
  static const std::array<engine::ui::TextureRef, game::kMissionCount> pictures = [] {
    std::array<engine::ui::TextureRef, game::kMissionCount> a;
    for (int m = 0; m < game::kMissionCount; ++m)
      a[static_cast<std::size_t>(m)] = engine::ui::Texture::painted_on_use(kMissionPictureWidth, kMissionPictureHeight,
                                                                           mission_name(m), [m] { return mission_pixels(m); });
    return a;
  }();
  if (!game::is_mission_number(mission)) mission = 0;
  return pictures[static_cast<std::size_t>(mission)];
}

engine::ui::TextureRef paint_rank_badge(int rank) {
  rank = std::clamp(rank, 0, game::kRankCount - 1);
  auto t = std::make_shared<engine::ui::Texture>();
  t->assign(kBadgeSize, kBadgeSize, badge_pixels(rank));
  t->name = badge_name(rank);
  return t;
}

engine::ui::TextureRef paint_mission_picture(int mission) {
  if (!game::is_mission_number(mission)) mission = 0;
  auto t = std::make_shared<engine::ui::Texture>();
  t->assign(kMissionPictureWidth, kMissionPictureHeight, mission_pixels(mission));
  t->name = mission_name(mission);
  return t;
}

}  // namespace content::hub
