// The world's surface textures drawn in code, headless.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/procedural_textures.h"

namespace {

using namespace engine;

double mean_brightness(const Image& img) {
  double sum = 0;
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) sum += (img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]) / 3.0;
  return sum / static_cast<double>(img.rgba.size() / 4);
}

// The mean difference between column (or row) i and the next one, the last wrapping round to
// the first.
double step(const Image& img, int i, bool columns) {
  const int n = img.width, j = (i + 1) % n;
  double d = 0;
  for (int k = 0; k < n; ++k) {
    const Color a = columns ? img.pixel(i, k) : img.pixel(k, i);
    const Color b = columns ? img.pixel(j, k) : img.pixel(k, j);
    d += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }
  return d / n;
}

// Whether the step across the wrap is no bigger than the biggest inside: a pattern whose grout
// line falls on the edge steps there as it does at every other line; a picture that does not
// wrap steps further.
bool wraps(const Image& img, bool columns) {
  double inside = 0;
  for (int i = 0; i + 1 < img.width; ++i) inside = std::max(inside, step(img, i, columns));
  return step(img, img.width - 1, columns) <= inside * 1.05 + 1e-6;
}

TEST(SurfaceTexturesTest, EverySurfaceIsSizedSameEachTimeTiledAndCentredOnItsTint) {
  for (int k = 1; k <= kSurfaceKinds; ++k) {
    const auto kind = static_cast<Surface>(k);
    SCOPED_TRACE(k);
    const Image a = textures::surface_texture(kind, 64);
    ASSERT_EQ(a.width, 64);
    ASSERT_EQ(a.height, 64);
    ASSERT_EQ(a.rgba.size(), 64u * 64u * 4u);
    EXPECT_EQ(a.rgba, textures::surface_texture(kind, 64).rgba) << "not the same twice";
    // 128 is the tint as it is: a surface stays near its material's colour on the whole.
    const double mean = mean_brightness(a);
    EXPECT_GT(mean, 80);
    EXPECT_LT(mean, 180);
    // It shows a pattern, not one grey.
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) lo = std::min<int>(lo, a.rgba[i]), hi = std::max<int>(hi, a.rgba[i]);
    EXPECT_GT(hi - lo, 25);
    // Opposite edges meet without a seam, so copies side by side read as one surface.
    const Image b = textures::surface_texture(kind, 128);
    EXPECT_TRUE(wraps(b, true)) << "a seam left to right";
    EXPECT_TRUE(wraps(b, false)) << "a seam top to bottom";
    for (std::size_t i = 3; i < b.rgba.size(); i += 4) ASSERT_EQ(b.rgba[i], 255);
  }
}

TEST(SurfaceTexturesTest, SizesAreClampedAndNoneIsFlat) {
  EXPECT_EQ(textures::surface_texture(Surface::brick, 1).width, 8);
  EXPECT_EQ(textures::surface_texture(Surface::brick, 100000).width, 1024);
  const Image flat = textures::surface_texture(Surface::none, 16);
  for (std::size_t i = 0; i < flat.rgba.size(); i += 4) ASSERT_EQ(flat.rgba[i], 128);
}

TEST(SurfaceTexturesTest, KindsDifferFromEachOther) {
  const Image brick = textures::surface_texture(Surface::brick, 64);
  const Image asphalt = textures::surface_texture(Surface::asphalt, 64);
  EXPECT_NE(brick.rgba, asphalt.rgba);
}

}  // namespace
