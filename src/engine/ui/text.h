#pragma once
// A text label. The renderer draws it with the game's font (DejaVu Sans); layout code that must
// size things before drawing uses the width estimate below.
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAnchor {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right,
};

enum class FontStyle { normal, bold, italic, bold_italic };

class Text : public Cloneable<Text, Graphic> {
 public:
  std::string text;                 // UTF-8; "\n" breaks the line
  int font_size = 14;               // [Units: canvas units] [Limit: >= 1] height of one em
  FontStyle font_style = FontStyle::normal;
  TextAnchor alignment = TextAnchor::upper_left;
  float line_spacing = 1.0f;        // [Limit: > 0] multiple of the font's line height
  bool wrap = true;                 // break long lines at the rectangle's width
  bool clip_vertical = false;       // drop lines that fall below the rectangle

  // Lines before wrapping (the number of "\n" plus one; 0 for an empty string).
  int line_count() const;
  // Estimated size of the unwrapped text in canvas units: about 0.55 em per glyph, 1.15 em per
  // line. Good enough to size a box; the renderer measures exactly.
  Vec2 preferred_size() const;
};

// Writes `s` into an optional text, only when it differs (readouts refresh every frame).
inline void set_text(Text* t, std::string_view s) {
  if (t && t->text != s) t->text = s;
}

}  // namespace engine::ui
