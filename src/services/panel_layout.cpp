/*
 * Builds interface objects from two kinds of piece: pure functions that compute a Place, and
 * builders that create a child, place it, then add and set up its component. The builders return
 * references into the object tree, so callers can nest further elements under what they get back.
 */
#include "services/panel_layout.h"

#include <utility>

#include "engine/ui/canvas.h"

namespace services::panel {

// With anchors stretched to the parent's corners, the size is relative to the parent: an inset of
// 10 gives -20 per axis, so 1280 × 720 becomes 1260 × 700.
Place fill(float inset) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0}}; }

Place at(engine::Vec2 point, engine::Vec2 size, engine::Vec2 offset) { return {point, point, point, size, offset}; }

// The pivot sits on the band's top edge, so `height` never shifts that edge; y grows upward, hence
// the negated `from_top`.
Place top(float height, float from_top, float inset) {
  return {{0, 1}, {1, 1}, {0.5f, 1}, {-2 * inset, height}, {0, -from_top}};
}

engine::SceneObject& survivor_canvas(engine::Engine& engine, std::string name, int sort_order) {
  // Only a local template: the reference returned is to the engine's own instance, which outlives
  // this call.
  const engine::SceneObject blank(std::move(name));
  engine::SceneObject& root = engine.instantiate(blank);
  root.keep_across_scenes();
  root.add_component<engine::ui::Canvas>().sort_order = sort_order;
  return root;
}

engine::SceneObject& group(engine::SceneObject& parent, std::string name, const Place& p) {
  engine::SceneObject& obj = parent.create_child(std::move(name));
  place(obj, p);
  return obj;
}

engine::ui::Image& box(engine::SceneObject& parent, std::string name, const Place& p, engine::Color color,
                       bool catches_pointer) {
  engine::SceneObject& obj = parent.create_child(std::move(name));
  place(obj, p);
  auto& image = obj.add_component<engine::ui::Image>();
  image.color = color;
  image.raycast_target = catches_pointer;
  return image;
}

engine::ui::Text& label(engine::SceneObject& parent, std::string name, const Place& p, std::string text,
                        const LabelStyle& style) {
  engine::SceneObject& obj = parent.create_child(std::move(name));
  place(obj, p);
  auto& t = obj.add_component<engine::ui::Text>();
  t.text = std::move(text);
  t.font_size = style.size;
  t.font_style = style.style;
  t.alignment = style.alignment;
  t.color = style.color;
  t.wrap = style.wrap;
  t.raycast_target = false;
  return t;
}

engine::ui::Button& button(engine::SceneObject& parent, std::string name, const Place& p, engine::Color color,
                           std::function<void()> on_click) {
  engine::ui::Image& face = box(parent, std::move(name), p, color, kCatchesPointer);
  auto& b = face.object().add_component<engine::ui::Button>();
  // Face and button share one object, so this pointer stays good while the image component remains
  // on it.
  b.target_graphic = &face;
  // Whatever the handler captures must live as long as the button can be clicked.
  b.on_click.push_back(std::move(on_click));
  return b;
}

}  // namespace services::panel
