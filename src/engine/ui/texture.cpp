/*
 * Stores RGBA8 pictures and works out which part of one a sprite shows. Pixels are either filled
 * at construction or left to a painter, which pixels() and edit_pixels() run on first access. That
 * can happen through a const reference, which is why the pixels and the painter are mutable. Calls
 * that change the picture afterwards raise the version so that the renderer uploads it again.
 */
#include "engine/ui/texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/util/log.h"

namespace engine::ui {

namespace {
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }
}  // namespace

Texture::Texture(int width, int height, Color fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  const std::uint8_t c[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(c, c + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::shared_ptr<Texture> Texture::painted_on_use(int width, int height, std::string name, Painter paint) {
  auto t = std::make_shared<Texture>();
  t->width_ = std::max(0, width);
  t->height_ = std::max(0, height);
  t->name = std::move(name);
  t->painter_ = std::move(paint);
  // With no painter nothing would ever fill the pixels, so they start as transparent black.
  if (!t->painter_) t->pixels_.assign(static_cast<std::size_t>(t->width_) * t->height_ * 4, 0);
  return t;
}

void Texture::paint_now() const {
  // Taken out first: a painter that reads this texture back finds it painted, not itself again.
  Painter paint = std::move(painter_);
  // A moved-from std::function is not guaranteed to be empty, and painted() relies on it being so.
  painter_ = nullptr;
  std::vector<std::uint8_t> rgba = paint();
  const std::size_t want = static_cast<std::size_t>(width_) * height_ * 4;
  if (rgba.size() == want) {
    pixels_ = std::move(rgba);
  } else {
    log::warning("Texture '" + name + "': its painter gave " + std::to_string(rgba.size()) + " bytes for " +
                 std::to_string(width_) + " x " + std::to_string(height_) + "; left transparent");
    pixels_.assign(want, 0);
  }
}

bool Texture::assign(int width, int height, std::vector<std::uint8_t> rgba) {
  // Everything is checked before any member changes, so a refusal keeps the old picture and any
  // waiting painter. A 2 by 3 picture needs 24 bytes.
  if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    log::warning("Texture '" + name + "': pixel data does not match its size; picture kept");
    return false;
  }
  painter_ = nullptr;  // what is assigned replaces whatever was to be painted
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  mark_changed();
  return true;
}

void Texture::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Going through edit_pixels() runs a waiting painter first, so the pixel lands on the finished
  // picture. In a texture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  auto* p = &edit_pixels()[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = to_byte(c.r);
  p[1] = to_byte(c.g);
  p[2] = to_byte(c.b);
  p[3] = to_byte(c.a);
  mark_changed();
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const auto* p = &pixels()[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return Color::from_bytes(p[0], p[1], p[2], p[3]);
}

PixelRect Sprite::effective_rect() const {
  const int tw = texture ? texture->width() : 0;
  const int th = texture ? texture->height() : 0;
  if (rect.width <= 0 || rect.height <= 0) return {0, 0, tw, th};
  if (!texture) return rect;
  PixelRect r;
  r.x = std::clamp(rect.x, 0, tw);
  r.y = std::clamp(rect.y, 0, th);
  // Both edges are clamped and then subtracted, so cutting the left side also shortens the width:
  // x -10 and width 50 become x 0 and width 40. A rect wholly outside ends up with no area.
  r.width = std::clamp(rect.x + rect.width, 0, tw) - r.x;
  r.height = std::clamp(rect.y + rect.height, 0, th) - r.y;
  return r;
}

std::shared_ptr<const Sprite> Sprite::whole(TextureRef texture, std::string name) {
  // The rect stays empty, which effective_rect() reads as the whole texture, even if the texture
  // is later assigned another size.
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->texture = std::move(texture);
  return s;
}

}  // namespace engine::ui
