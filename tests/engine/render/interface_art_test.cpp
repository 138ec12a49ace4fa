// Pictures drawn in code and the line breaking of texts, headless.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/procedural_textures.h"
#include "engine/render/text_layout.h"

namespace {

using namespace engine;

// Samples single pixels of generated textures and compares the lines a text is broken into with
// hand-written lists. The picture tests mostly read coverage through this alpha helper: 1 is fully
// covered, 0 is clear, and values between mark a smoothed edge. The layout test passes in its own
// measuring function, so it needs no font and its widths can be worked out by counting characters.
// The tests share no state.
float alpha(const ui::Texture& t, int x, int y) { return t.pixel(x, y).a; }

TEST(ProceduralTexturesTest, ShapesAreOpaqueInsideClearOutsideAndSoftOnTheEdge) {
  const auto r = textures::rounded_rect(100, 60, 20, {1, 0, 0, 1});
  EXPECT_EQ(r->width(), 100);
  EXPECT_EQ(r->height(), 60);
  EXPECT_FLOAT_EQ(alpha(*r, 50, 30), 1);
  EXPECT_FLOAT_EQ(alpha(*r, 0, 0), 0);     // the corner is cut away
  EXPECT_FLOAT_EQ(alpha(*r, 50, 0), 1);    // the straight edge is not
  const auto c = textures::circle(64, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(alpha(*c, 32, 32), 1);
  // The radius is 32 and this pixel lies about 42 from the centre, so it must be clear.
  EXPECT_FLOAT_EQ(alpha(*c, 2, 2), 0);
  bool soft = false;  // anti-aliased: some edge pixels are partly covered
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) soft |= alpha(*c, x, y) > 0.05f && alpha(*c, x, y) < 0.95f;
  EXPECT_TRUE(soft);

  const auto bordered = textures::rounded_rect(80, 80, 8, {0, 0, 1, 1}, 4, {1, 1, 0, 1});
  // Row 1 is within the 4-pixel border. The border colour has no blue and the fill is pure blue,
  // so one channel tells them apart.
  EXPECT_EQ(bordered->pixel(40, 1).b, 0);   // the border
  EXPECT_EQ(bordered->pixel(40, 40).b, 1);  // the fill

  const auto v = textures::vignette(64, 36, {0, 0, 0, 1});
  EXPECT_FLOAT_EQ(alpha(*v, 32, 18), 0);
  EXPECT_GT(alpha(*v, 0, 0), 0.9f);
  const auto g = textures::vertical_gradient(4, 100, {1, 1, 1, 1}, {0, 0, 0, 1});
  EXPECT_GT(g->pixel(0, 0).r, g->pixel(0, 99).r);
}

TEST(ProceduralTexturesTest, EveryIconIsADistinctShapeInsideItsSquare) {
  std::set<std::vector<std::uint8_t>> seen;
  for (int i = 0; i < textures::kIconCount; ++i) {
    const auto t = textures::icon(static_cast<textures::Icon>(i), 48, {1, 1, 1, 1});
    int covered = 0, border = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool on = alpha(*t, x, y) > 0.5f;
        covered += on;
        border += on && (x == 0 || y == 0 || x == 47 || y == 47);
      }
    // Of 2304 pixels, more than 192 and fewer than 2073 must be covered, which rules out both a
    // speck and a nearly full square.
    EXPECT_GT(covered, 48 * 48 / 12) << "icon " << i;
    EXPECT_LT(covered, 48 * 48 * 9 / 10) << "icon " << i;
    EXPECT_EQ(border, 0) << "icon " << i << " touches its edge";
    seen.insert(t->pixels());
  }
  // The set keeps one copy of equal pixel data, so two icons drawn alike would leave it smaller
  // than the icon count.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(textures::kIconCount));

  const auto plain = textures::rank_badge(64, 0, 0, 0, {0.3f, 0.3f, 0.3f, 1}, {1, 1, 0, 1});
  const auto striped = textures::rank_badge(64, 3, 2, 1, {0.3f, 0.3f, 0.3f, 1}, {1, 1, 0, 1});
  EXPECT_NE(plain->pixels(), striped->pixels());
  EXPECT_FLOAT_EQ(alpha(*striped, 1, 62), 0);  // outside the shield's point
}

TEST(TextLayoutTest, BreaksAtNewlinesAndBetweenWordsToFitTheWidth) {
  // Ten units a character: "the quick" is 90 and fits into 100, "the quick brown" is 150 and does
  // not. A width of 0 means no wrapping, so "one line" stays whole.
  const auto measure = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one line", 0, {"one line"}},
      {"two\nlines", 0, {"two", "lines"}},
      {"the quick brown fox", 100, {"the quick", "brown fox"}},
      {"a verylongwordthatdoesnotfit b", 100, {"a", "verylongwordthatdoesnotfit", "b"}},
      {"keep\n\nempty lines\r\n", 0, {"keep", "", "empty lines", ""}},
      {"", 100, {""}},
  };
  for (const Case& c : cases) {
    const auto lines = layout_lines(c.text, c.width, measure);
    std::vector<std::string> got;
    for (const auto& l : lines) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << c.text;
    // The reported width is that of the text kept on the line, without the space or line ending
    // the break removed.
    for (const auto& l : lines) EXPECT_EQ(l.width, measure(l.text));
  }
}

}  // namespace
