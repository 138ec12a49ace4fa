/*
 * Fills a scene passed in by the caller with fixed content, half of it a 3D world and half a
 * screen interface. The two builders share only that scene and the helpers above them, and neither
 * looks up what the other made. Each interface element starts as a named child with a placed
 * rectangle, then gets one drawing component, which the helper returns so that the caller can
 * adjust it or nest more children under its object. Positions, sizes and colours are constants or
 * come from the palette, with no randomness or clock involved.
 */
#pragma once
// A small scene for the drawing tests: lit shapes in fog under a camera, and an interface with
// a panel, texts, icons, a bar, a raw image and a faded group.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/palette.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/render/shapes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace testing_support {

namespace pal = engine::palette;

inline engine::SceneObject& ui_box(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                                  engine::Vec2 pos, engine::Vec2 size) {
  engine::SceneObject& o = parent.create_child(name);
  auto& rt = o.add_component<engine::ui::RectTransform>();
  // One value serves as both anchors and the pivot, so a box hangs from the matching point of its
  // parent and size_delta is its whole size. Offsets must therefore point inwards: a box at {0,
  // 1}, the top left, needs a positive x and a negative y, and one at {1, 1} needs both negative.
  rt.anchor_min = rt.anchor_max = rt.pivot = anchor;
  rt.anchored_position = pos;
  rt.size_delta = size;
  return o;
}

inline engine::ui::Image& ui_image(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                                   engine::Vec2 size, engine::ui::TextureRef tex, engine::Color color = {1, 1, 1, 1}) {
  auto& img = ui_box(parent, name, anchor, pos, size).add_component<engine::ui::Image>();
  // An empty texture leaves the sprite as the component starts out; the colour below is set either
  // way.
  if (tex) img.sprite = engine::ui::Sprite::whole(std::move(tex), name);
  img.color = color;
  return img;
}

inline engine::ui::Text& ui_text(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                                 engine::Vec2 size, const std::string& text, int font_size, engine::Color color,
                                 engine::ui::TextAnchor align = engine::ui::TextAnchor::middle_left,
                                 engine::ui::FontStyle style = engine::ui::FontStyle::normal) {
  auto& t = ui_box(parent, name, anchor, pos, size).add_component<engine::ui::Text>();
  t.text = text;
  t.font_size = font_size;
  t.color = color;
  t.alignment = align;
  t.font_style = style;
  return t;
}

inline void build_sample_world(engine::Scene& s) {
  using namespace engine;
  auto& settings = s.create_object("Lighting").add_component<RenderSettings>();
  settings.fog = true;
  settings.fog_color = pal::kFog;
  settings.fog_start = 12;
  settings.fog_end = 70;
  settings.ambient_light = pal::kAmbient;

  SceneObject& sun = s.create_object("Sun");
  // Euler angles are in degrees, here and for the shapes below.
  sun.transform().set_euler_angles({50, -35, 0});
  auto& light = sun.add_component<Light>();
  light.color = pal::kSun;
  light.intensity = 1.0f;

  SceneObject& cam = s.create_object("Camera");
  cam.tag = "ViewCamera";
  cam.transform().set_position({0, 3.2f, -9});
  // The position has to be set first, because the view direction is worked out from it. From {0,
  // 3.2, -9} to {0, 1, 2} the camera drops 2.2 over 11 units, looking down by about 11 degrees.
  cam.transform().look_at({0, 1, 2});
  auto& c = cam.add_component<Camera>();
  c.background = pal::kSky;
  c.far_clip = 120;

  SceneObject& ground = s.create_object("Ground");
  ground.transform().set_local_scale({8, 1, 8});
  add_shape(ground, PrimitiveShape::plane, Material(pal::kGround));

  // Scale also sets the footing: the boxes and the ball below have y at half their y scale (0.6
  // for 1.2), while the barrel's y equals its scale. Change the two together.
  auto shape = [&](const char* name, PrimitiveShape kind, Vec3 pos, Vec3 scale, Color color, Vec3 euler = {0, 0, 0}) {
    SceneObject& o = s.create_object(name);
    o.transform().set_position(pos);
    o.transform().set_local_scale(scale);
    o.transform().set_euler_angles(euler);
    add_shape(o, kind, Material(color));
    return &o;
  };
  shape("Crate", PrimitiveShape::box, {-3, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, pal::kRust, {0, 20, 0});
  shape("Block", PrimitiveShape::box, {3.2f, 1, 3}, {2, 2, 2}, pal::kConcrete, {0, -15, 0});
  shape("Ball", PrimitiveShape::sphere, {0, 0.8f, 0}, {1.6f, 1.6f, 1.6f}, palette::rgb(200, 60, 50));
  shape("Barrel", PrimitiveShape::cylinder, {-1.4f, 0.6f, 2.5f}, {0.9f, 0.6f, 0.9f}, palette::rgb(60, 110, 160));
  // A receding row that exercises the fog: x runs from -14 to 14 and z from 20 to 62. Seen from z
  // = -9 that is a depth of 29 to 71, so the row starts inside the fog range of 12 to 70 and its
  // last box lies just past the end, still well within the far clip of 120.
  for (int i = 0; i < 8; ++i)
    shape("Far", PrimitiveShape::box, {-14.0f + 4.0f * static_cast<float>(i), 2.5f, 20.0f + 6.0f * static_cast<float>(i)},
          {2.5f, 5, 2.5f}, pal::kConcrete);

  // A composite: a capsule body with a head and arms, each a child with its own renderer.
  SceneObject& zombie = s.create_object("Zombie");
  zombie.transform().set_position({1.6f, 1, -1.5f});
  add_shape(zombie, PrimitiveShape::capsule, Material(pal::kZombieSkin)).object().transform().set_local_scale({0.7f, 0.9f, 0.7f});
  add_shape_child(zombie, "Head", PrimitiveShape::sphere, Material(pal::kZombieSkin), {0, 1.05f, 0}, {0.5f, 0.5f, 0.5f});
  // The arms mirror each other in x. Each is 0.8 long in z but centred at 0.35, so a unit box
  // reaches from -0.05 to 0.75, mostly in front of the body.
  add_shape_child(zombie, "ArmL", PrimitiveShape::box, Material(palette::rgb(70, 70, 80)), {-0.45f, 0.3f, 0.35f}, {0.18f, 0.18f, 0.8f});
  add_shape_child(zombie, "ArmR", PrimitiveShape::box, Material(palette::rgb(70, 70, 80)), {0.45f, 0.3f, 0.35f}, {0.18f, 0.18f, 0.8f});

  // A label in the world above it: a world-space canvas 1.6 m wide.
  SceneObject& label = s.create_object("Label");
  label.transform().set_position({1.6f, 2.6f, -1.5f});
  // Interface units become world units here: 160 by 40 at 0.01 gives 1.6 by 0.4. The label is not
  // a child of the figure, so its x and z repeat the figure's and must be moved with them.
  label.transform().set_local_scale({0.01f, 0.01f, 0.01f});
  auto& canvas = label.add_component<ui::Canvas>();
  canvas.render_mode = ui::RenderMode::world_space;
  label.add_component<ui::RectTransform>().size_delta = {160, 40};
  ui_image(label, "Plate", {0.5f, 0.5f}, {0, 0}, {160, 40}, textures::rounded_rect(160, 40, 8, pal::kPanel));
  ui_text(label, "Name", {0.5f, 0.5f}, {0, 0}, {160, 40}, "Walker", pal::kFontBody, pal::kDanger, ui::TextAnchor::middle_center,
          ui::FontStyle::bold);
}

inline void build_sample_interface(engine::Scene& s) {
  using namespace engine;
  using ui::TextAnchor;
  SceneObject& root = s.create_object("Canvas");
  // The render mode stays at its default, unlike the label's canvas, which asks for world space.
  root.add_component<ui::Canvas>();

  // The 320 by 180 texture is stretched four times each way to cover 1280 by 720.
  ui_image(root, "Vignette", {0.5f, 0.5f}, {0, 0}, {1280, 720}, textures::vignette(320, 180, palette::rgb(0, 0, 0, 150)));

  // Top-left: a card with a title, a line of text and a health bar.
  auto& card = ui_image(root, "Card", {0, 1}, {pal::kMargin, -pal::kMargin}, {420, 150},
                        textures::panel(420, 150, pal::kCorner, pal::kPanel, pal::kPanelBorder));
  SceneObject& c = card.object();
  // A width of 388 leaves 32 of the card's 420, or 16 a side; it doesn't follow kPadding if that
  // changes.
  ui_text(c, "Title", {0, 1}, {pal::kPadding, -pal::kPadding}, {388, 40}, "Private First Class", pal::kFontHeading, pal::kText,
          TextAnchor::middle_left, ui::FontStyle::bold);
  ui_text(c, "Money", {0, 1}, {pal::kPadding, -60}, {388, 30}, "$ 1,250   EXP 340 / 460", pal::kFontSmall, pal::kTextDim);
  ui_image(c, "HealthIcon", {0, 0}, {pal::kPadding, pal::kPadding}, {32, 32}, textures::icon(textures::Icon::health, 64, pal::kHealth));
  ui_image(c, "Track", {0, 0}, {60, 22}, {340, 20}, textures::rounded_rect(340, 20, 10, pal::kBarTrack));
  // Same place and size as the track, so the part left unfilled, three tenths here, shows the
  // track behind it.
  auto& fill = ui_image(c, "Fill", {0, 0}, {60, 22}, {340, 20}, textures::rounded_rect(340, 20, 10, pal::kHealth));
  fill.type = ui::ImageType::filled;
  fill.fill_amount = 0.7f;

  // Top-right: a row of icons and a raw-image gradient.
  const textures::Icon icons[] = {textures::Icon::hydration, textures::Icon::satiety, textures::Icon::stamina,
                                  textures::Icon::ammo, textures::Icon::backpack};
  // The count must match the icons array. The row grows leftwards from the right margin in steps
  // of 60, leaving gaps of 12 between 48-wide icons, so the first entry is rightmost and the fifth
  // sits 240 further left.
  for (int i = 0; i < 5; ++i)
    ui_image(root, "Icon", {1, 1}, {-pal::kMargin - 60.0f * static_cast<float>(i), -pal::kMargin}, {48, 48},
             textures::icon(icons[i], 96, pal::kText));
  auto& raw = ui_box(root, "Gradient", {1, 1}, {-pal::kMargin, -90}, {280, 24}).add_component<ui::RawImage>();
  raw.texture = textures::horizontal_gradient(64, 4, pal::kInfo, pal::kExperience);

  // Bottom-right: a main action button.
  auto& button = ui_image(root, "Start", {1, 0}, {-pal::kMargin, pal::kMargin}, {260, pal::kButtonHeight},
                          textures::rounded_rect(260, 64, pal::kCorner, pal::kAccent));
  // The label's height of 64 matches the button's texture, not kButtonHeight, so changing that
  // constant resizes neither.
  ui_text(button.object(), "Label", {0.5f, 0.5f}, {0, 0}, {260, 64}, "START", pal::kFontHeading, pal::kTextOnAccent,
          TextAnchor::middle_center, ui::FontStyle::bold);

  // Bottom-left: a joystick in a group at half alpha.
  SceneObject& stick = ui_box(root, "Joystick", {0, 0}, {pal::kMargin, pal::kMargin}, {200, 200});
  // The alpha sits on the parent, so one value fades both the ring and the knob, whose own colours
  // stay unchanged.
  stick.add_component<ui::CanvasGroup>().alpha = 0.5f;
  ui_image(stick, "Base", {0.5f, 0.5f}, {0, 0}, {200, 200}, textures::ring(200, 10, pal::kText));
  ui_image(stick, "Knob", {0.5f, 0.5f}, {0, 0}, {90, 90}, textures::circle(90, pal::kText));
}

}  // namespace testing_support
