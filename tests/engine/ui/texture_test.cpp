// Textures painted on first use: the size at once, the pixels only when someone reads them.
#include "engine/ui/texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::Color;
using engine::ui::Texture;

std::vector<std::uint8_t> stripes(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7);
  return px;
}

TEST(TextureTest, APaintedOnUseTextureIsPaintedOnceWhenItsPixelsAreFirstNeeded) {
  int runs = 0;
  auto t = Texture::painted_on_use(3, 2, "stripes", [&] {
    ++runs;
    return stripes(3, 2);
  });
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->name, "stripes");
  EXPECT_FALSE(t->painted());
  EXPECT_EQ(runs, 0) << "knowing its size paints nothing";
  EXPECT_EQ(t->pixels(), stripes(3, 2));
  EXPECT_EQ(t->pixel(2, 1), Color::from_bytes(140, 147, 154, 161));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(t->painted());
}

TEST(TextureTest, EditingOrReplacingAPaintedOnUseTexture) {
  // A pixel set before the first read lands on the painted picture, not under it.
  auto edited = Texture::painted_on_use(3, 2, "edited", [] { return stripes(3, 2); });
  edited->set_pixel(0, 0, Color{1, 0, 0, 1});
  std::vector<std::uint8_t> want = stripes(3, 2);
  want[0] = 255, want[1] = 0, want[2] = 0, want[3] = 255;
  EXPECT_EQ(edited->pixels(), want);

  // What is assigned replaces the picture that was to be painted.
  int runs = 0;
  auto replaced = Texture::painted_on_use(3, 2, "replaced", [&] {
    ++runs;
    return stripes(3, 2);
  });
  ASSERT_TRUE(replaced->assign(1, 1, {1, 2, 3, 4}));
  EXPECT_EQ(replaced->pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(runs, 0);
}

TEST(TextureTest, APainterOfTheWrongSizeLeavesATransparentPictureOfTheRightOne) {
  for (std::size_t bytes : {std::size_t{0}, std::size_t{23}, std::size_t{25}}) {
    auto t = Texture::painted_on_use(3, 2, "torn", [bytes] { return std::vector<std::uint8_t>(bytes, 200); });
    EXPECT_EQ(t->pixels(), std::vector<std::uint8_t>(24, 0)) << bytes;
  }
  auto none = Texture::painted_on_use(2, 2, "no painter", nullptr);
  EXPECT_EQ(none->pixels(), std::vector<std::uint8_t>(16, 0));
}

}  // namespace
