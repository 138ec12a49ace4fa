/*
 * Keeps one table of round on-screen controls and builds them into a scene. The table is made once
 * on first use; lookups and copies read it, and build_face() turns an entry into an image, an
 * optional icon and a caption. build_played_controls() stacks the look field, the control layer,
 * the stick and then the requested faces on one canvas, and registers the ring and each face with
 * the layout applier. The caller then finds a control by the object name it gave, not by the face
 * name.
 */
#include "content/settings/touch_controls.h"

#include <map>
#include <optional>
#include <string>

#include "content/ui_parts.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/presentation/click_sound.h"
#include "kit/joystick.h"
#include "kit/touch_look.h"

namespace content::touch_controls {

namespace {

namespace ui = engine::ui;
using engine::textures::Icon;

Face make(std::string name, std::string caption, engine::Vec2 anchor, engine::Vec2 offset, float diameter, Icon icon,
          bool has_icon = true) {
  // The inner braces fill TouchControlInfo by position, so name, caption, anchor, offset and
  // diameter must keep that struct's field order.
  return {{std::move(name), std::move(caption), anchor, offset, diameter}, icon, has_icon};
}

std::vector<Face> build_table() {
  const engine::Vec2 bottom_right{1, 0}, top_right{1, 1}, bottom_left{0, 0};
  std::vector<Face> t;
  t.push_back(make("Joystick", "MOVE", bottom_left, {190, 170}, 200, Icon::crosshair, false));
  // The right thumb's cluster: FIRE, and an arc around it.
  t.push_back(make("Fire", "FIRE", bottom_right, {-170, 170}, 160, Icon::ammo));
  t.push_back(make("Aim", "AIM", bottom_right, {-318, 118}, 96, Icon::crosshair));
  t.push_back(make("Reload", "RELOAD", bottom_right, {-300, 258}, 86, Icon::reload));
  t.push_back(make("Jump", "JUMP", bottom_right, {-206, 322}, 86, Icon::arrow_up));
  t.push_back(make("Crouch", "CROUCH", bottom_right, {-96, 300}, 86, Icon::arrow_down));
  // The rest along the top edge, from the right.
  const char* names[] = {"Pause", "Bag", "Weapon", "Grenade", "Use", "LeanRight", "LeanLeft"};
  const char* captions[] = {"PAUSE", "BAG", "WEAPON", "GRENADE", "USE", "LEAN R", "LEAN L"};
  const Icon icons[] = {Icon::pause, Icon::backpack, Icon::pistol, Icon::grenade, Icon::hand, Icon::arrow_right, Icon::arrow_left};
  // The three arrays are read in step, so a new control needs an entry in each and a higher bound
  // here. Offsets run from -58 (Pause) by 96 a step to -634 (LeanLeft); with a diameter of 84 that
  // leaves 12 units between neighbours.
  for (int i = 0; i < 7; ++i)
    t.push_back(make(names[i], captions[i], top_right, {-58.0f - 96.0f * static_cast<float>(i), -58}, 84, icons[i]));
  return t;
}

const ui::SpriteRef& disc() {
  static const ui::SpriteRef s = ui::Sprite::whole(
      engine::textures::circle(192, engine::Color::from_bytes(18, 20, 24, 150), 6, engine::Color::from_bytes(236, 238, 242, 200)),
      "touch control");
  return s;
}

const ui::SpriteRef& ring() {
  static const ui::SpriteRef s =
      ui::Sprite::whole(engine::textures::ring(256, 8, engine::Color::from_bytes(236, 238, 242, 190)), "stick ring");
  return s;
}

// operator[] inserts an empty reference the first time a kind is asked for, and the test below
// fills it, so each icon is drawn once and then shared. Map nodes do not move, so references
// handed out earlier stay good as the cache grows.
const ui::SpriteRef& icon_sprite(Icon kind) {
  static std::map<int, ui::SpriteRef> cache;
  ui::SpriteRef& s = cache[static_cast<int>(kind)];
  if (!s) s = ui::Sprite::whole(engine::textures::icon(kind, 96, engine::Color::from_bytes(240, 242, 246)), "control icon");
  return s;
}

}  // namespace

// The table does not change after its first use, so pointers from face() stay valid while the
// program runs.
const std::vector<Face>& faces() {
  static const std::vector<Face> t = build_table();
  return t;
}

// Matches the exact name, case included, and gives null for an unknown one.
const Face* face(std::string_view name) {
  for (const Face& f : faces())
    if (f.info.name == name) return &f;
  return nullptr;
}

std::vector<game::TouchControlInfo> specs() {
  std::vector<game::TouchControlInfo> out;
  for (const Face& f : faces()) out.push_back(f.info);
  return out;
}

engine::SceneObject& build_face(engine::SceneObject& parent, const Face& f, std::string_view object_name) {
  engine::SceneObject& obj = parent.create_child(object_name.empty() ? f.info.name : std::string(object_name));
  auto& rt = obj.add_component<ui::RectTransform>();
  game::place_touch_control(rt, f.info, {});
  auto& img = obj.add_component<ui::Image>();
  img.sprite = f.has_icon ? disc() : ring();
  const float d = f.info.diameter;
  if (f.has_icon) {
    // Icon in the upper part of the disc, caption under it; both scale with the control.
    engine::SceneObject& icon = obj.create_child("Icon");
    auto& irt = icon.add_component<ui::RectTransform>();
    // The anchors are fractions of the disc: 0.44 of its width and height, so about 70 units
    // square on FIRE (160) and 37 on JUMP (84 to 86 units wide controls come out alike).
    irt.anchor_min = {0.28f, 0.40f};
    irt.anchor_max = {0.72f, 0.84f};
    irt.size_delta = {0, 0};
    auto& iimg = icon.add_component<ui::Image>();
    iimg.sprite = icon_sprite(f.icon);
    iimg.preserve_aspect = true;
    iimg.raycast_target = false;
  }
  // FIRE (160) and the stick (200) get size 20, the controls of 84 to 96 units size 15. The place
  // given here is only a start: the anchors below replace it.
  ui::Text& caption = ui_parts::label(obj, "Caption", f.info.caption, d >= 120 ? 20 : 15, ui_parts::centred({0, 0}, {d, 24}));
  auto* crt = caption.object().get_component<ui::RectTransform>();
  // Under an icon the caption ends at 0.38, just below the icon's lower edge at 0.40; on the plain
  // ring it sits in the middle.
  crt->anchor_min = {0.08f, f.has_icon ? 0.14f : 0.40f};
  crt->anchor_max = {0.92f, f.has_icon ? 0.38f : 0.60f};
  crt->size_delta = {0, 0};
  caption.font_style = ui::FontStyle::bold;
  caption.wrap = false;
  return obj;
}

engine::SceneObject* PlayedControls::control(std::string_view object) const {
  auto it = controls.find(object);
  return it == controls.end() ? nullptr : it->second;
}

PlayedControls build_played_controls(engine::Scene& scene, int sort_order, std::span<const ControlUse> uses) {
  PlayedControls out;
  engine::SceneObject& canvas = ui_parts::canvas(scene, "MobileInputCanvas", sort_order);
  canvas.add_component<ui::CanvasGroup>();
  out.canvas = &canvas;

  // The look field first, so every control lies over it: the right half, up to the top edge
  // (the top row's controls take their own touches).
  engine::SceneObject& look = canvas.create_child("TouchLook");
  auto& look_rt = ui_parts::fill_parent(look);
  // Moving only the lower anchor to half the width leaves the right half covered at full height.
  look_rt.anchor_min = {0.5f, 0};
  look_rt.size_delta = {0, 0};
  look.add_component<ui::Image>().color = {0, 0, 0, 0};
  out.touch_look = &look.add_component<kit::TouchLook>();
  out.look = &look;

  // The layer whose group takes the layout's opacity (the scene fades the canvas's own group).
  engine::SceneObject& layer = canvas.create_child("Controls");
  ui_parts::fill_parent(layer);
  auto& layer_group = layer.add_component<ui::CanvasGroup>();
  auto& applier = layer.add_component<game::TouchLayoutApplier>();
  applier.group = &layer_group;
  out.layout = &applier;

  // The stick: a thumb anywhere in the lower-left quarter takes it, and its ring comes there.
  engine::SceneObject& area = layer.create_child("Joystick");
  auto& area_rt = ui_parts::fill_parent(area);
  area_rt.anchor_max = {0.5f, 0.5f};
  area_rt.size_delta = {0, 0};
  area.add_component<ui::Image>().color = {0, 0, 0, 0};
  // Relies on build_table() keeping an entry named "Joystick".
  const Face& ring_face = *face("Joystick");
  engine::SceneObject& ring = build_face(area, ring_face, "JoystickRing");
  // Neither the ring nor the knob takes touches, so a thumb that lands on them still reaches the
  // area, which carries the Joystick.
  ring.get_component<ui::Image>()->raycast_target = false;
  engine::SceneObject& knob = ring.create_child("Handle");
  // For the 200-unit ring the knob is 84 across, and the range set below is 70.
  auto& knob_rt = ui_parts::place(knob, ui_parts::centred({0, 0}, {ring_face.info.diameter * 0.42f, ring_face.info.diameter * 0.42f}));
  auto& knob_image = knob.add_component<ui::Image>();
  knob_image.sprite = disc();
  knob_image.raycast_target = false;
  auto& stick = area.add_component<kit::Joystick>();
  stick.floating = true;
  stick.base = ring.get_component<ui::RectTransform>();
  stick.handle = &knob_rt;
  stick.handle_range = ring_face.info.diameter * 0.35f;
  out.stick = &area;
  out.joystick = &stick;
  // The layout gets the ring, not the area: a player's layout moves where the ring rests, while
  // the area that takes the thumb stays the lower-left quarter.
  applier.controls.push_back({ring_face.info, stick.base});

  for (const ControlUse& use : uses) {
    const Face* f = face(use.face);
    // An unknown face name is passed over without a word, and control() then returns null for its
    // object name.
    if (!f) continue;
    Face shown = *f;
    if (!use.caption.empty()) shown.info.caption = std::string(use.caption);
    if (use.icon) shown.icon = *use.icon;
    engine::SceneObject& obj = build_face(layer, shown, use.object);
    if (use.press) {
      obj.add_component<game::ClickSound>();  // heard ahead of what the press sets off
      auto& b = obj.add_component<ui::Button>();
      b.target_graphic = obj.get_component<ui::Image>();
      // The disc keeps its own look; the button only dims it when it cannot be used.
      b.colors.normal = {1, 1, 1, 1};
      b.colors.highlighted = {1, 1, 1, 1};
      b.colors.selected = {1, 1, 1, 1};
      b.colors.pressed = engine::Color::from_bytes(200, 200, 200);
      b.colors.disabled = engine::Color::from_bytes(110, 110, 110, 120);
      b.on_click.push_back(use.press);
    }
    // Registers the table's own entry rather than the altered copy, so a knife shown in the
    // grenade's place still follows the layout of "Grenade".
    applier.controls.push_back({f->info, obj.get_component<ui::RectTransform>()});
    out.controls[std::string(use.object)] = &obj;
  }
  return out;
}

}  // namespace content::touch_controls
