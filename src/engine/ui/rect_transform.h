#pragma once
// The placement of an interface element inside its parent's rectangle.
//
// Units are canvas units: layouts are written for a 1280 × 720 screen and the root canvas scales
// them to the real one (see canvas.h). Screen pixels and canvas units both have their origin at
// the bottom-left corner, x to the right, y up.
//
// How a rectangle is found, given the parent's rectangle P (an element straight under a canvas
// uses the canvas's safe rectangle, or its full one when edge_to_edge):
//   anchor box  A = from P.min + anchor_min × P.size to P.min + anchor_max × P.size
//   size          = A.size + size_delta
//   pivot point   = A.min + A.size × pivot + anchored_position   (in the parent's space)
//   rectangle     = size × (−pivot … 1 − pivot) around the pivot point
// The object's Transform contributes its local rotation (about z) and local scale (x, y), both
// applied about the pivot and inherited by children. Its local position is not used for
// placement: anchored_position is the element's position.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class Canvas;

// An axis-aligned rectangle: min corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine map: p' = m * p + t (m is column-major: m[0] is the image of x, m[1] of y).
struct Affine2 {
  glm::mat2 m{1};
  Vec2 t{0, 0};
  Vec2 apply(Vec2 p) const { return m * p + t; }
  Affine2 then(const Affine2& inner) const { return {m * inner.m, m * inner.t + t}; }
  Affine2 inverse() const;
};

class RectTransform : public Cloneable<RectTransform> {
 public:
  Vec2 anchor_min{0.5f, 0.5f};       // [Limit: 0..1] fraction of the parent's rectangle
  Vec2 anchor_max{0.5f, 0.5f};       // [Limit: 0..1]
  Vec2 pivot{0.5f, 0.5f};            // [Limit: 0..1] fraction of the own rectangle
  Vec2 size_delta{100, 100};         // [Units: canvas units] size beyond the anchor box
  Vec2 anchored_position{0, 0};      // [Units: canvas units] pivot offset from its anchor point
  // Straight under a screen canvas: laid out over the whole screen instead of its safe area
  // (backdrops, shades, fades, a scope's view). No effect deeper down.
  bool edge_to_edge = false;
  // Deeper down, under something that covers the whole screen: laid out in its parent's
  // rectangle less the screen's safe margins at the left and right.
  bool safe_inset = false;

  // Sets size_delta so that the rectangle has this size, whatever the anchors.
  void set_size(Vec2 size);
  // The rectangle's size (needs the parents for stretched anchors).
  Vec2 size() const;
  // The rectangle in the element's own space, relative to its pivot.
  Rect rect() const;

  // The map from the element's own space (pivot at the origin) to canvas units of its root
  // canvas, and from there to screen pixels. Computed up the hierarchy on each call.
  Affine2 to_canvas() const;
  Affine2 to_screen() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void screen_corners(Vec2 out[4]) const;
  // The screen-pixel bounding box of the corners, and the pixel under the pivot-centred middle.
  Rect screen_rect() const;
  Vec2 screen_center() const;
  bool contains_screen_point(Vec2 pixel) const;

  // The root canvas this element draws into (null outside a canvas).
  Canvas* root_canvas() const;

  void wake() override;
  void on_destroy() override;
};

// Helpers shared by the layout pass and the queries above.
namespace layout {
// The rectangle of an element (relative to its pivot) and the map into its parent's own space,
// given the parent's rectangle (relative to the parent's pivot).
Rect element_rect(const RectTransform& rt, const Rect& parent_rect);
Affine2 element_to_parent(const RectTransform& rt, const Rect& parent_rect);
// `r` less `margin` at its left and right.
Rect inset_sides(Rect r, float margin);
}  // namespace layout

}  // namespace engine::ui
