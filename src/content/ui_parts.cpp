/*
 * Builds interface elements as small trees of scene objects: a builder makes a child, places its
 * rectangle, adds the components and returns the one a caller goes on to use. The larger builders
 * stand on the smaller ones: a button is a panel with a label, a check row is a button with a box
 * and a mark added, and the slot grid and the vitals readout are made of panels. What they return
 * belongs to the scene's objects, so a caller may keep it no longer than the object lives.
 */
#include "content/ui_parts.h"

#include "content/catalogue/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/placement.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/click_sound.h"
#include "game/presentation/sound_manager.h"
#include "kit/inventory_grid.h"

namespace content::ui_parts {

using engine::SceneObject;
using engine::Vec2;
namespace ui = engine::ui;

engine::SceneObject& canvas(engine::Scene& scene, std::string name, int sort_order) {
  SceneObject& root = scene.create_object(std::move(name));
  root.add_component<ui::RectTransform>();
  auto& c = root.add_component<ui::Canvas>();
  c.sort_order = sort_order;
  return root;
}

// The anchors span the whole parent, so the size is a difference from the parent's: an inset of 10
// gives -20, and a parent of 300 by 100 leaves 280 by 80.
ui::RectTransform& fill_parent(SceneObject& obj, float inset) {
  return ui::place(obj, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0}});
}

// A point anchor: both anchors at `anchor`, the size as given.
ui::RectTransform& place(SceneObject& obj, const Place& p) {
  return ui::place(obj, {p.anchor, p.anchor, p.pivot, p.size, p.offset});
}

ui::Image& panel(SceneObject& parent, std::string name, engine::Color color, const Place& p, bool blocks) {
  SceneObject& obj = parent.create_child(std::move(name));
  place(obj, p);
  auto& image = obj.add_component<ui::Image>();
  image.color = color;
  image.raycast_target = blocks;
  return image;
}

ui::Image& full_screen_image(SceneObject& parent, std::string name, engine::Color color, bool blocks) {
  SceneObject& obj = parent.create_child(std::move(name));
  fill_parent(obj).edge_to_edge = true;
  auto& image = obj.add_component<ui::Image>();
  image.color = color;
  image.raycast_target = blocks;
  return image;
}

ui::Text& label(SceneObject& parent, std::string name, std::string text, int font_size, const Place& p,
                ui::TextAnchor align, engine::Color color) {
  SceneObject& obj = parent.create_child(std::move(name));
  place(obj, p);
  auto& t = obj.add_component<ui::Text>();
  t.text = std::move(text);
  t.font_size = font_size;
  t.alignment = align;
  t.color = color;
  // A label often lies on top of a control; if it caught the pointer, the button face under it
  // would not get the click.
  t.raycast_target = false;
  return t;
}

namespace {
ui::ColorBlock colors_for() {
  ui::ColorBlock c;
  // The image carries the style's colour; the block only brightens it under the pointer and
  // darkens it when pressed.
  c.normal = engine::Color::from_bytes(225, 225, 225);
  // White leaves the image's colour as it is, so the resting look is already a little dimmed: an
  // accent red of 214 shows as about 189 at rest (225 / 255) and 143 when pressed (170 / 255).
  c.highlighted = {1, 1, 1, 1};
  c.pressed = engine::Color::from_bytes(170, 170, 170);
  // A button that stays selected after a click looks the same as one at rest.
  c.selected = c.normal;
  c.disabled = engine::Color::from_bytes(120, 120, 120, 160);
  c.fade_duration = 0.08f;
  return c;
}
}  // namespace

ui::Button& button(SceneObject& parent, std::string name, std::string caption, const Place& p, ButtonStyle style,
                   std::function<void()> on_click) {
  // The panel keeps its default of blocking pointer rays, which the button needs to be hit at all.
  ui::Image& face = panel(parent, std::move(name), style == ButtonStyle::primary ? palette::kAccent : palette::kPanelRaised, p);
  SceneObject& obj = face.object();
  // Before the button, so the click is heard ahead of whatever the press sets off.
  obj.add_component<game::ClickSound>();
  auto& b = obj.add_component<ui::Button>();
  b.colors = colors_for();
  b.target_graphic = &face;
  // An empty std::function throws when called, so a button without an action gets no entry in the
  // list.
  if (on_click) b.on_click.push_back(std::move(on_click));
  ui::Text& text = label(obj, "Caption", std::move(caption), 24, centred({0, 0}, p.size));
  // Replaces the fixed size just given with a stretch, so that the caption follows the button if
  // its size changes later.
  fill_parent(text.object());
  text.font_style = ui::FontStyle::bold;
  return b;
}

// Clicking does not change the mark by itself: the caller's on_click is expected to write the
// returned text, which is the one place the row shows its state.
ui::Text& check_row(SceneObject& parent, std::string name, std::string caption, const Place& p,
                    std::function<void()> on_click) {
  ui::Button& row = button(parent, std::move(name), "", p, ButtonStyle::secondary, std::move(on_click));
  SceneObject& obj = row.object();
  // The row's own caption sits on the left; the box with the mark on the right.
  if (SceneObject* c = obj.find_child("Caption")) {
    // Not checked for null: button() makes this child through label(), which adds the Text. The
    // child's name here must match the one used there.
    auto* t = c->get_component<ui::Text>();
    t->text = std::move(caption);
    t->alignment = ui::TextAnchor::middle_left;
    t->font_style = ui::FontStyle::normal;
    // Still the full height of the row, but kMargin narrower on the left and on the right: a row
    // 400 wide leaves 352 for the caption.
    fill_parent(*c, 0).size_delta = {-2 * kMargin, 0};
  }
  // Leaves 8 units above and below the box: a row of kControlHeight (56) gets a box 40 units
  // square.
  const float box = p.size.y - 16;
  // Does not block rays, so a click on the box reaches the row's button behind it.
  ui::Image& frame = panel(obj, "Box", palette::kBackdrop, {{1, 0.5f}, {1, 0.5f}, {-kMargin * 0.5f, 0}, {box, box}}, false);
  ui::Text& mark = label(frame.object(), "Mark", "", 26, centred({0, 0}, {box, box}), ui::TextAnchor::middle_center,
                         palette::kAccent);
  mark.font_style = ui::FontStyle::bold;
  return mark;
}

// Slots are numbered row by row from the top left. With 5 columns, a cell of 64, a gap of 8 and an
// inset of 16, slot 7 is in column 2 of row 1, at x = 16 + 2 * 72 = 160 and 88 down from the top.
// If either count is zero the loop is not entered, so nothing is divided by zero.
kit::InventoryGrid& item_grid(SceneObject& frame, int columns, int rows, float cell, float gap, float inset) {
  auto& grid = frame.add_component<kit::InventoryGrid>();
  for (int i = 0; i < columns * rows; ++i) {
    const float x = inset + static_cast<float>(i % columns) * (cell + gap);
    const float y = inset + static_cast<float>(i / columns) * (cell + gap);
    ui::Image& view = panel(frame, "Slot" + std::to_string(i), palette::kPanelRaised, {{0, 1}, {0, 1}, {x, -y}, {cell, cell}});
    SceneObject& icon_obj = view.object().create_child("Icon");
    fill_parent(icon_obj, cell * 0.1f);
    auto& icon = icon_obj.add_component<ui::Image>();
    // The pointer goes through the icon to the slot's square, which does block rays.
    icon.raycast_target = false;
    icon.preserve_aspect = true;
    // Transparent to begin with: an image without a picture would otherwise show as a white
    // square.
    icon.color = {1, 1, 1, 0};
    auto& slot = view.object().add_component<kit::InventorySlot>();
    slot.index = i;
    slot.icon = &icon;
    // Pushed in index order, so a slot's place in the list equals its index.
    grid.slots.push_back(&slot);
  }
  grid.slot_count = columns * rows;
  return grid;
}

game::SoundManager& sound_manager(engine::Scene& scene) {
  SceneObject& obj = scene.create_object("SoundManager");
  // Under the world's sounds: a click must not stand out over a shot.
  obj.add_component<engine::AudioSource>().volume = 0.6f;
  auto& sounds = obj.add_component<game::SoundManager>();
  sounds.clickSound = engine::sfx::click();
  sounds.pickupSound = engine::sfx::pickup();
  sounds.inventoryOpenSound = engine::sfx::inventory_open();
  // The name before :: is looked up among namespaces and types, so the local variable called
  // sounds does not hide the namespace here.
  sounds.refusedSound = sounds::refused();
  return sounds;
}

ui::CanvasGroup& canvas_group(SceneObject& obj, float alpha, bool on) {
  auto& g = obj.add_component<ui::CanvasGroup>();
  g.alpha = alpha;
  // Both follow `on` and not alpha: a group faded to 0 but left on would still catch clicks meant
  // for what lies beneath it.
  g.interactable = on;
  g.blocks_raycasts = on;
  return g;
}

namespace {
// A bar that grows to the right from its left edge: its size is set every frame.
ui::RectTransform& vitals_bar(SceneObject& parent, std::string name, engine::Vec2 at, engine::Color c) {
  // Keeps its full width and so shows how much of the bar is gone. The name is copied here and
  // moved from in the next statement, so these two cannot change places.
  panel(parent, name + "Back", engine::Color::from_bytes(0, 0, 0, 140), {{0, 1}, {0, 0.5f}, at, {150, 10}}, false);
  // The pivot is on the left edge, so a new width moves the right end alone: a value of 60 out of
  // 100 is a width of 90.
  ui::Image& fill = panel(parent, std::move(name), c, {{0, 1}, {0, 0.5f}, at, {150, 10}}, false);
  return *fill.object().get_component<ui::RectTransform>();
}
}  // namespace

VitalsReadout vitals_readout(SceneObject& parent, const Place& p) {
  VitalsReadout r;
  ui::Image& box = panel(parent, "Vitals", engine::Color::from_bytes(10, 12, 14, 150), p, false);
  SceneObject& v = box.object();
  // Text is placed by its top edge and a bar by its middle: the text covers -8 to -28, and the bar
  // at -34, being 10 high, covers -29 to -39, just above the next line at -40.
  r.health = &label(v, "HealthText", "Health: 100", 16, {{0, 1}, {0, 1}, {12, -8}, {200, 20}}, ui::TextAnchor::middle_left);
  r.health_bar = &vitals_bar(v, "HealthBar", {12, -34}, engine::Color::from_bytes(200, 56, 48));
  r.stamina = &label(v, "StaminaText", "Stamina: 100", 16, {{0, 1}, {0, 1}, {12, -40}, {200, 20}}, ui::TextAnchor::middle_left);
  r.stamina_bar = &vitals_bar(v, "StaminaBar", {12, -66}, engine::Color::from_bytes(70, 150, 220));
  r.hunger = &label(v, "HungerText", "Hunger: 100", 16, {{0, 1}, {0, 1}, {12, -72}, {200, 20}}, ui::TextAnchor::middle_left);
  r.hunger_bar = &vitals_bar(v, "HungerBar", {12, -96}, engine::Color::from_bytes(214, 170, 60));
  return r;
}

}  // namespace content::ui_parts
