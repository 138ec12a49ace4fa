#pragma once
// A canvas is the root of an interface tree. A screen canvas lays its children out in canvas
// units and scales them to the screen:
//
//   scale = (screen_w / ref_w)^(1 − match) × (screen_h / ref_h)^match
//   canvas size in canvas units = screen size / scale
//
// With the default reference of 1280 × 720 and match 0.5, a 1280 × 720 screen is 1:1, a
// 2560 × 1440 screen doubles everything, and a wider phone screen (2400 × 1080) gets a little
// more room on both axes instead of squeezing either. match 0 follows the width only, 1 the
// height only. Canvas units and screen pixels share their origin: the bottom-left corner.
//
// A canvas nested under another canvas shares its parent's space; with override_sorting set it
// draws (and takes pointer hits) in its own sort_order slot, otherwise in hierarchy order.
// A disabled canvas component hides its whole tree and takes no hits.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class RenderMode {
  screen_overlay,  // drawn over the 3D view in screen pixels
  world_space,     // drawn in the level: canvas units are mapped by the canvas object's transform
};

class Canvas : public Cloneable<Canvas> {
 public:
  RenderMode render_mode = RenderMode::screen_overlay;
  int sort_order = 0;              // higher draws later, on top, and is hit first
  bool override_sorting = false;   // nested canvases only: use sort_order instead of the parent's
  Vec2 reference_resolution{1280, 720};  // [Units: canvas units]
  float match_width_or_height = 0.5f;    // [Limit: 0..1] 0 width, 1 height

  // True when no ancestor carries a Canvas.
  bool is_root() const;
  // The canvas that defines this one's space (itself when root).
  const Canvas& root() const;
  // Screen pixels per canvas unit (1 for a world-space canvas).
  float scale_factor() const;
  // The canvas's rectangle in canvas units: (0, 0) to the scaled screen size for a screen
  // canvas; the canvas object's RectTransform rectangle for a world-space one.
  Rect canvas_rect() const;
  // The part of canvas_rect() the interface keeps to: less the screen's safe margin at the left
  // and right edges for a screen canvas, the whole of it for a world-space one. Elements placed
  // straight on a root canvas are laid out in it, except those marked edge_to_edge.
  Rect safe_rect() const;
  // The safe margin at each side in canvas units (0 for a world-space canvas).
  float safe_margin_units() const;
  // Whether this canvas and every canvas above it are enabled on active objects.
  bool visible() const;

  void wake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

// Fades and gates a subtree. Nested groups combine: alphas multiply, interactable and
// blocks_raycasts hold only when every enabled group up to the canvas (or up to a group with
// ignore_parent_groups) holds them. A disabled CanvasGroup component has no effect.
class CanvasGroup : public Cloneable<CanvasGroup> {
 public:
  float alpha = 1;                 // [Limit: 0..1]
  bool interactable = true;        // buttons below react to the pointer
  bool blocks_raycasts = true;     // false: elements below are transparent to pointer hits
  bool ignore_parent_groups = false;

  void wake() override;
  void on_destroy() override;
};

// The combined values of the canvas groups from `obj` up to its canvas.
float group_alpha(const SceneObject& obj);
bool group_interactable(const SceneObject& obj);
bool group_blocks_raycasts(const SceneObject& obj);

}  // namespace engine::ui
