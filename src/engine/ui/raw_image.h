#pragma once
// An element that shows a whole texture (or part of it, by uv_rect): mission pictures, badges.
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/texture.h"

namespace engine::ui {

class RawImage : public Cloneable<RawImage, Graphic> {
 public:
  TextureRef texture;               // null: a plain rectangle in `color`
  // The part of the texture shown, as fractions of its size; (0, 0) is the bottom-left corner.
  Rect uv_rect{0, 0, 1, 1};
};

}  // namespace engine::ui
