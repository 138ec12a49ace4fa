#pragma once
// The drawable interface elements: Graphic is their shared base (colour, whether it catches
// pointer rays); Text, Image and RawImage live in their own headers.
//
// What the renderer draws for a graphic: its object's RectTransform rectangle (see
// rect_transform.h), in the colour draw_color() = color × tint, with alpha also multiplied by
// the canvas groups above it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Whether this element catches pointer rays (and so blocks what lies beneath it). An element
  // catches rays even when fully transparent; a canvas group can make a subtree transparent.
  bool raycast_target = true;

  // Written by a button that uses this graphic for its colour transitions; white otherwise.
  Color tint{1, 1, 1, 1};

  // color × tint × the alpha of the canvas groups above.
  Color draw_color() const;
  // The alpha the renderer uses (draw_color().a).
  float draw_alpha() const { return draw_color().a; }

  // Convenience for the many places that fade one element: keeps r, g, b.
  void set_alpha(float a) { color.a = a; }

  // Register with the UI system; a graphic that overrides these must call them.
  void wake() override;
  void on_destroy() override;
};

}  // namespace engine::ui
