#pragma once
// The game's font, DejaVu Sans (regular, bold and their obliques), opened through SDL2_ttf at
// each pixel size asked for and kept open. A missing font file is logged once; text then does
// not draw, and nothing else fails.
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Null when the font cannot be opened. [Limit: pixel_size 1..512]
  TTF_Font* font(ui::FontStyle style, int pixel_size);
  int measure(TTF_Font* f, std::string_view text) const;  // [Units: px]
  int line_height(TTF_Font* f) const;                      // [Units: px]

  // Where the font files are looked for (REVENANT_FONT_DIR first, then the Debian location).
  static std::string font_path(ui::FontStyle style);

 private:
  bool ready_ = false;
  bool reported_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace engine
