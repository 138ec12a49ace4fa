/*
 * Works out a graphic's final colour, estimates a text's size before anything is drawn, and fits
 * an image's rectangle to its sprite.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Graphic::wake() { register_part(*this); }
void Graphic::on_destroy() { unregister_part(*this); }

Color Graphic::draw_color() const {
  Color c = color * tint;
  // Only alpha takes the group factor, so fading a group leaves r, g and b alone.
  c.a *= group_alpha(object());
  return c;
}

int Text::line_count() const {
  if (text.empty()) return 0;
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

Vec2 Text::preferred_size() const {
  int longest = 0, current = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      longest = std::max(longest, current);
      current = 0;
    } else if ((ch & 0xC0) != 0x80) {  // count code points, not UTF-8 continuation bytes
      ++current;
    }
  }
  longest = std::max(longest, current);
  const float em = static_cast<float>(std::max(1, font_size));
  // "ab\ncde" at font_size 20 and line_spacing 1 has a longest line of 3 glyphs and 2 lines,
  // giving 33 by 46. Empty text gives 0 by 0.
  return {longest * 0.55f * em, line_count() * 1.15f * em * line_spacing};
}

void Image::set_native_size() {
  if (!sprite) return;
  auto* rt = object().get_component<RectTransform>();
  if (!rt) return;
  // The effective rect is used because an empty sprite rect stands for the whole texture.
  const PixelRect r = sprite->effective_rect();
  rt->set_size({static_cast<float>(r.width), static_cast<float>(r.height)});
}

}  // namespace engine::ui
