#pragma once
// An image element: a sprite (or a plain rectangle when it has none) in a colour.
#include "engine/ui/graphic.h"
#include "engine/ui/texture.h"

namespace engine::ui {

enum class ImageType {
  simple,  // the sprite stretched over the rectangle
  filled,  // only the part given by fill_amount and fill_method is drawn (bars, timers)
};

enum class FillMethod {
  horizontal,  // from the left edge (or the right, fill_origin 1)
  vertical,    // from the bottom edge (or the top, fill_origin 1)
  radial360,   // a pie from the top, clockwise unless fill_clockwise is false
};

class Image : public Cloneable<Image, Graphic> {
 public:
  SpriteRef sprite;                 // null: no picture, a plain rectangle in `color`
  ImageType type = ImageType::simple;
  FillMethod fill_method = FillMethod::horizontal;
  float fill_amount = 1;            // [Limit: 0..1]
  int fill_origin = 0;              // 0 left/bottom, 1 right/top
  bool fill_clockwise = true;
  bool preserve_aspect = false;     // fit the sprite inside the rectangle keeping its proportions

  // Sizes the object's RectTransform to the sprite's pixel size (no sprite: no change).
  void set_native_size();
};

}  // namespace engine::ui
