/*
 * Looks up single pixels of an RGBA8 picture and moves whole pictures to and from PNG files
 * through libpng's simplified API. Both directions ask for PNG_FORMAT_RGBA with a row stride of 0,
 * meaning tightly packed rows, which matches the layout pixel() indexes.
 */
#include "engine/render/image.h"

#include <png.h>

#include <cstring>

namespace engine {

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Widened before multiplying, so a large picture cannot overflow int. In a picture 10 wide,
  // pixel (3, 2) starts at byte (2 × 10 + 3) × 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return Color::from_bytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

bool write_png(const std::string& path, const Image& image, std::string& error) {
  // libpng gets only a pointer and the dimensions, so a buffer shorter than they imply would be
  // read past its end.
  if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    error = "the image is empty or its pixels do not match its size";
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    error = png.message[0] ? png.message : "cannot write the file";
    return false;
  }
  return true;
}

std::optional<Image> read_png(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  // Must sit between the two read calls: the first fills in the file's own format, and both
  // PNG_IMAGE_SIZE and the conversion in the second go by this field.
  png.format = PNG_FORMAT_RGBA;
  Image img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  img.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return img;
}

}  // namespace engine
