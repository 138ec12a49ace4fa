#pragma once
// A picture in memory: RGBA8 pixels, top row first. Screenshots are Images.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4

  bool empty() const { return width <= 0 || height <= 0; }
  // (0, 0) is the top-left pixel; out of range reads transparent black.
  Color pixel(int x, int y) const;
};

// Writes a PNG file. On failure returns false and says why in `error`.
bool write_png(const std::string& path, const Image& image, std::string& error);
// Reads a PNG file as RGBA8; nothing when it cannot be read.
std::optional<Image> read_png(const std::string& path);

}  // namespace engine
