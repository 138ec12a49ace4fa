#pragma once
// Small builders for the interface of the game's scenes, laid out in canvas units at the
// 1280 × 720 reference resolution (origin bottom-left, y up). One palette for every screen:
// dark panels, light text, one accent colour.
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace engine {
class SceneObject;
class Scene;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine
namespace kit {
class InventoryGrid;
}
namespace game {
class SoundManager;
}

namespace content::ui_parts {

namespace palette {
inline const engine::Color kBackdrop = engine::Color::from_bytes(12, 14, 17);
inline const engine::Color kPanel = engine::Color::from_bytes(24, 27, 32, 245);
inline const engine::Color kPanelRaised = engine::Color::from_bytes(38, 42, 49);
inline const engine::Color kAccent = engine::Color::from_bytes(214, 74, 46);
inline const engine::Color kText = engine::Color::from_bytes(234, 236, 240);
inline const engine::Color kTextMuted = engine::Color::from_bytes(150, 156, 166);
inline const engine::Color kCover = engine::Color::from_bytes(5, 6, 8);
}  // namespace palette

inline constexpr float kMargin = 24;        // [Units: canvas units] between a panel's edge and its content
inline constexpr float kGap = 12;           // [Units: canvas units] between stacked controls
inline constexpr float kControlHeight = 56;  // [Units: canvas units]

// Where an element sits in its parent: an anchor point (0..1 of the parent), the pivot of the
// element (0..1 of itself), an offset from the anchor point and a size.
struct Place {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 offset{0, 0};
  engine::Vec2 size{100, 100};
};
inline Place centred(engine::Vec2 offset, engine::Vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, offset, size}; }
// Placed from a corner of the parent, x and y going inward (from the top: y going down).
inline Place from_top_left(float x, float y, engine::Vec2 size) { return {{0, 1}, {0, 1}, {x, -y}, size}; }
inline Place from_top_right(float x, float y, engine::Vec2 size) { return {{1, 1}, {1, 1}, {-x, -y}, size}; }
inline Place from_bottom_left(float x, float y, engine::Vec2 size) { return {{0, 0}, {0, 0}, {x, y}, size}; }
inline Place from_bottom_right(float x, float y, engine::Vec2 size) { return {{1, 0}, {1, 0}, {-x, y}, size}; }

// A canvas group on `obj` at this alpha, interactable and blocking pointer rays or neither.
engine::ui::CanvasGroup& canvas_group(engine::SceneObject& obj, float alpha, bool on);

// The vitals readout of a played scene: a shaded box at `p` with "Health", "Stamina" (the
// hydration) and "Hunger" lines, each over a bar that grows from its left edge (150 wide at 100).
struct VitalsReadout {
  engine::ui::Text* health = nullptr;
  engine::ui::Text* stamina = nullptr;
  engine::ui::Text* hunger = nullptr;
  engine::ui::RectTransform* health_bar = nullptr;
  engine::ui::RectTransform* stamina_bar = nullptr;
  engine::ui::RectTransform* hunger_bar = nullptr;
};
VitalsReadout vitals_readout(engine::SceneObject& parent, const Place& p);

// A root object with a screen canvas drawn at `sort_order` (higher is on top).
engine::SceneObject& canvas(engine::Scene& scene, std::string name, int sort_order);
// Stretches an element over its whole parent (plus `inset` canvas units inside each edge).
engine::ui::RectTransform& fill_parent(engine::SceneObject& obj, float inset = 0);
engine::ui::RectTransform& place(engine::SceneObject& obj, const Place& p);

// A plain rectangle; catches pointer rays only when `blocks` is set.
engine::ui::Image& panel(engine::SceneObject& parent, std::string name, engine::Color color, const Place& p,
                         bool blocks = true);
// Over the whole screen, its safe margins too (straight on a canvas): backdrops, shades, fades.
engine::ui::Image& full_screen_image(engine::SceneObject& parent, std::string name, engine::Color color,
                                     bool blocks = true);
// A label that lets pointer rays through.
engine::ui::Text& label(engine::SceneObject& parent, std::string name, std::string text, int font_size,
                        const Place& p, engine::ui::TextAnchor align = engine::ui::TextAnchor::middle_center,
                        engine::Color color = palette::kText);

enum class ButtonStyle { primary, secondary };
// A button with a centred caption; its object is named `name` (scripted taps find it by name).
// A click sounds through the scene's sound manager (sound_manager below), when it has one.
engine::ui::Button& button(engine::SceneObject& parent, std::string name, std::string caption, const Place& p,
                           ButtonStyle style, std::function<void()> on_click);
// A square check box whose mark is its text ("X" or ""), beside a caption, as one button row.
engine::ui::Text& check_row(engine::SceneObject& parent, std::string name, std::string caption, const Place& p,
                            std::function<void()> on_click);

// The inventory grid on `frame`: `columns` × `rows` slot views of `cell` canvas units, `gap`
// apart, `inset` inside the frame's top-left corner, each a raised square with its item's icon.
kit::InventoryGrid& item_grid(engine::SceneObject& frame, int columns, int rows, float cell, float gap, float inset);

// The scene's interface sounds: clicks, pickups, the bag opening, refusals.
game::SoundManager& sound_manager(engine::Scene& scene);

}  // namespace content::ui_parts
