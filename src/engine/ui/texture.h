#pragma once
// CPU-side pictures for the interface: a texture is a block of RGBA8 pixels; a sprite is a
// rectangle of a texture. The renderer uploads a texture the first time it draws it and again
// whenever its version has moved on, so code that edits pixels calls mark_changed().
//
// A texture may also be painted on first use: its size is known at once (layouts and aspect rules
// read it), and its painter runs the first time anything reads or edits its pixels, so a picture
// that is never shown (a rank badge, a scope) costs nothing while its scene is built.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

class Texture {
 public:
  Texture() = default;
  // A texture of the given size filled with one colour.
  Texture(int width, int height, Color fill = {1, 1, 1, 1});
  // Painted by `paint` when its pixels are first needed. A painter that returns the wrong number
  // of bytes (width × height × 4) is logged and leaves the texture transparent.
  using Painter = std::function<std::vector<std::uint8_t>()>;
  static std::shared_ptr<Texture> painted_on_use(int width, int height, std::string name, Painter paint);

  std::string name;  // for logs only

  int width() const { return width_; }    // [Units: px]
  int height() const { return height_; }  // [Units: px]
  // Row-major RGBA8, width × height × 4 bytes, top row first (as image files store them).
  const std::vector<std::uint8_t>& pixels() const {
    if (painter_) paint_now();
    return pixels_;
  }
  std::vector<std::uint8_t>& edit_pixels() {  // call mark_changed() after editing
    if (painter_) paint_now();
    return pixels_;
  }
  bool painted() const { return !painter_; }  // false while a painter waits for first use

  // Replaces the whole picture. A size that does not match `rgba` (4 bytes per pixel) is
  // refused with a log line and leaves the texture as it was.
  bool assign(int width, int height, std::vector<std::uint8_t> rgba);
  void set_pixel(int x, int y, Color c);  // (0, 0) is the top-left pixel; out of range: ignored
  Color pixel(int x, int y) const;        // out of range: transparent black

  // Counts changes to the pixels; starts at 1 so that 0 can mean "never uploaded".
  std::uint64_t version() const { return version_; }
  void mark_changed() { ++version_; }

  // Sampling hint for the renderer: true for smooth (linear) filtering, false for nearest.
  bool smooth = true;

 private:
  void paint_now() const;

  int width_ = 0;
  int height_ = 0;
  mutable std::vector<std::uint8_t> pixels_;
  mutable Painter painter_;
  std::uint64_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;

// A rectangle of a texture in pixels, origin at the texture's top-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Sprite {
  std::string name;
  TextureRef texture;  // may be null: the sprite then draws as a plain coloured rectangle
  PixelRect rect;      // the part of `texture` shown; an empty rect means the whole texture

  // The rect actually shown (the whole texture when `rect` is empty, clipped to the texture).
  PixelRect effective_rect() const;
  // Convenience: a sprite covering all of `texture`.
  static std::shared_ptr<const Sprite> whole(TextureRef texture, std::string name = {});
};

// Sprites are shared and never edited once made; comparing two refs compares identity.
using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine::ui
