#pragma once
// Small helpers that build the platform stand-ins' interface objects (the advert panels, the
// consent dialog) in code, in canvas units of the 1280 × 720 reference canvas.
//
//   engine::SceneObject& root = panel::survivor_canvas(engine, "ConsentDialog", 30020);
//   panel::box(root, "Backdrop", panel::fill(), Color{0, 0, 0, 0.7f}, panel::kCatchesPointer);
//   panel::label(root, "Title", panel::top(44, 30, 40), "Hello", {.size = 32});
//
// Every element gets its RectTransform first, so its graphic wakes inside a laid-out canvas.
// Labels and decorations let the pointer through; backdrops and buttons catch it.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace services::panel {

// Where an element sits in its parent; the fields mean what RectTransform's do.
using Place = engine::ui::Placement;
using engine::ui::place;

// Stretched over the parent, `inset` in from every edge.
Place fill(float inset = 0);
// A fixed size held at one point of the parent (0..1 on each axis), by the same point of itself,
// then moved by `offset`: at({1, 1}, ...) is the top-right corner.
Place at(engine::Vec2 point, engine::Vec2 size, engine::Vec2 offset = {0, 0});
// A full-width band `height` tall whose top edge is `from_top` below the parent's top edge,
// `inset` in from the left and right edges.
Place top(float height, float from_top, float inset = 0);

// A root object with a screen canvas drawn in the `sort_order` slot, kept across scene changes.
engine::SceneObject& survivor_canvas(engine::Engine& engine, std::string name, int sort_order);

inline constexpr bool kCatchesPointer = true;

// An element that only holds others in place; it draws nothing.
engine::SceneObject& group(engine::SceneObject& parent, std::string name, const Place& p);

// A plain rectangle.
engine::ui::Image& box(engine::SceneObject& parent, std::string name, const Place& p, engine::Color color,
                       bool catches_pointer = false);

struct LabelStyle {
  int size = 20;  // [Units: canvas units] font size
  engine::ui::FontStyle style = engine::ui::FontStyle::normal;
  engine::ui::TextAnchor alignment = engine::ui::TextAnchor::middle_center;
  engine::Color color{1, 1, 1, 1};
  bool wrap = true;
};
engine::ui::Text& label(engine::SceneObject& parent, std::string name, const Place& p, std::string text,
                        const LabelStyle& style);

// A button whose rectangle is drawn in `color`; its label and any decoration go in as children.
engine::ui::Button& button(engine::SceneObject& parent, std::string name, const Place& p, engine::Color color,
                           std::function<void()> on_click);

// Writes a label's text only when it changed, so a steady frame does not touch it.
inline void set_text(engine::ui::Text& t, std::string_view s) {
  if (t.text != s) t.text = s;
}

}  // namespace services::panel
