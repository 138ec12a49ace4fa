#include "content/mission/mission_hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "content/crosshair_marks.h"
#include "content/hub/hub_art.h"
#include "kit/weapon.h"
#include "game/scenes/pause_menu.h"
#include "game/presentation/reticle_spread.h"
#include "game/presentation/damage_indicator.h"
#include "game/presentation/low_health.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_effects.h"
#include "game/presentation/control_keys.h"
#include "content/settings/touch_controls.h"
#include "content/pause_menu.h"
#include "content/replay_button.h"
#include "content/minimap.h"
#include "content/player/player.h"
#include "content/ui_parts.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"
#include "game/enemies/zombie_detector.h"
#include "game/hub/rank_ladder.h"
#include "game/hub/selected_item_label.h"
#include "game/loadout/grenade_button.h"
#include "game/loadout/inventory.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_slot_inventory.h"
#include "game/presentation/sound_manager.h"
#include "game/profile/save_load_inventory.h"
#include "game/mission/mission_menu.h"
#include "kit/first_person_controller.h"
#include "kit/interaction_panel.h"
#include "kit/inventory_grid.h"
#include "kit/inventory_window.h"
#include "kit/joystick.h"
#include "kit/lean_controller.h"
#include "kit/touch_look.h"
#include "kit/weapon_controls.h"

namespace content::mission_hud {

namespace {

namespace ui = engine::ui;
namespace palette = ui_parts::palette;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using ui_parts::centred;
using ui_parts::Place;

using ui_parts::from_top_left;
using ui_parts::from_top_right;
ui::CanvasGroup& group(SceneObject& obj, float alpha, bool on) { return ui_parts::canvas_group(obj, alpha, on); }

// --- the bag, at the 1280 × 720 reference ---
constexpr Vec2 kBagSize{1040, 600};
constexpr int kGridColumns = 4, kGridRows = 4;
constexpr float kGridCell = 100, kGridGap = 10, kGridInset = 12;
constexpr float kGridSide = kGridColumns * kGridCell + (kGridColumns - 1) * kGridGap + 2 * kGridInset;
constexpr float kBagMargin = 24;
constexpr float kColumnX = kBagMargin + kGridSide + kBagMargin;  // stats and weapon slots
constexpr float kColumnW = kBagSize.x - kColumnX - kBagMargin;

ui::Text& caption(SceneObject& parent, std::string name, std::string text, const Place& p) {
  ui::Text& t = ui_parts::label(parent, std::move(name), std::move(text), 18, p, ui::TextAnchor::middle_left, palette::kTextMuted);
  t.font_style = ui::FontStyle::bold;
  return t;
}

}  // namespace

Canvases build_canvases(engine::Scene& scene) {
  Canvases c;
  c.hud = &ui_parts::canvas(scene, "HUD", 5);
  // The bag is over the start card, which may still be fading when the bag is opened.
  c.notices = &ui_parts::canvas(scene, "Notices", 33);

  SceneObject& inv = ui_parts::canvas(scene, "CanvasInventory", 32);
  group(inv, 1, true);
  auto& window = inv.add_component<kit::InventoryWindow>();
  window.canvas = inv.get_component<ui::Canvas>();
  window.keys_with_touch_controls = true;  // Tab and Escape on a desktop
  // Around the window the play screen is dimmed and out of reach (the game is frozen behind
  // it); a tap there closes the bag, as a second tap on BAG would.
  ui::Image& shade = ui_parts::full_screen_image(inv, "BagShade", Color::from_bytes(0, 0, 0, 150));
  auto& close_outside = shade.object().add_component<ui::Button>();
  close_outside.transition = ui::ButtonTransition::none;
  close_outside.on_click.push_back([&window] { window.request_close(); });

  ui::Image& bag = ui_parts::panel(inv, "InventoryPanel", palette::kPanel, centred({0, 0}, kBagSize));
  SceneObject& w = bag.object();
  ui_parts::panel(w, "Rule", palette::kAccent, from_top_left(0, 0, {kBagSize.x, 4}), false);
  ui_parts::label(w, "Heading", "BAG", 30, from_top_left(kBagMargin, 18, {300, 40}), ui::TextAnchor::middle_left)
      .font_style = ui::FontStyle::bold;
  ui_parts::button(w, "CloseBagButton", "CLOSE", from_top_right(kBagMargin, 14, {160, 50}), ui_parts::ButtonStyle::primary,
                   [&window] { window.request_close(); });

  caption(w, "ItemsCaption", "ITEMS", from_top_left(kBagMargin, 76, {200, 24}));
  ui::Image& grid = ui_parts::panel(w, "Grid", palette::kBackdrop, from_top_left(kBagMargin, 104, {kGridSide, kGridSide}), false);
  c.grid = &ui_parts::item_grid(grid.object(), kGridColumns, kGridRows, kGridCell, kGridGap, kGridInset);
  c.inventory = &inv;
  c.bag_window = &w;
  return c;
}

namespace {

// --- the play screen's layout, at the 1280 x 720 reference ---
constexpr float kMapSize = 170;    // [Units: canvas units] the minimap's diameter
constexpr float kBandWidth = 440;  // [Units: canvas units] the objectives' shade

// A crosshair tick or bar, centred on its place.
ui::RectTransform& tick(SceneObject& parent, std::string name, Vec2 at, Vec2 size) {
  ui::Image& i = ui_parts::panel(parent, std::move(name), Color::from_bytes(255, 255, 255, 215), centred(at, size), false);
  return *i.object().get_component<ui::RectTransform>();
}

// A picture this HUD shows only now and then, made once a process and painted when first drawn.
ui::TextureRef shared_picture(int width, int height, const char* name, ui::TextureRef (*paint)()) {
  return ui::Texture::painted_on_use(width, height, name, [paint] { return paint()->pixels(); });
}

// A scope's view: a round window onto the zoomed world, black around it, with fine cross lines.
ui::TextureRef paint_scope() {
  constexpr int n = 256;
  auto t = std::make_shared<ui::Texture>(n, n, Color{0, 0, 0, 1});
  t->name = "scope";
  const float r = n * 0.47f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = static_cast<float>(x) - n / 2.0f + 0.5f, dy = static_cast<float>(y) - n / 2.0f + 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < r - 3) {
        const bool line = (std::abs(dx) < 0.8f || std::abs(dy) < 0.8f) && d > 6;
        t->set_pixel(x, y, line ? Color{0, 0, 0, 0.85f} : Color{0, 0, 0, 0});
      } else if (d < r) {
        t->set_pixel(x, y, Color{0.1f, 0.1f, 0.1f, 1});
      }
    }
  return t;
}

void build_reticles(SceneObject& hud, const player::Player& player) {
  game::WeaponManager* wm = player.weapons;
  SceneObject& plain = hud.create_child("ReticleStatic");
  ui_parts::place(plain, centred({0, 0}, {40, 40}));
  for (Vec2 d : {Vec2{0, 1}, Vec2{0, -1}, Vec2{-1, 0}, Vec2{1, 0}})
    tick(plain, "Bar", d * 9.0f, d.x != 0 ? Vec2{10, 2} : Vec2{2, 10});
  tick(plain, "Dot", {0, 0}, {2, 2});

  SceneObject& spread = hud.create_child("ReticleDynamic");
  ui_parts::place(spread, centred({0, 0}, {100, 100}));
  auto& s = spread.add_component<game::ReticleSpread>();
  s.controller = player.controller;
  const Vec2 dirs[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (std::size_t i = 0; i < 4; ++i)
    s.ticks[i] = &tick(spread, "Tick" + std::to_string(i), dirs[i] * s.rest_gap, dirs[i].x != 0 ? Vec2{10, 2} : Vec2{2, 10});
  spread.set_active(false);

  // The sniper rifle's scope fills the screen while it aims: a square picture as tall as the
  // screen, black beyond its sides on any width.
  SceneObject& scope = hud.create_child("ScopeOverlay");
  ui_parts::fill_parent(scope).edge_to_edge = true;
  SceneObject& view = scope.create_child("View");
  auto& view_rt = ui_parts::fill_parent(view);
  view_rt.anchor_min = {0.5f, 0};
  view_rt.anchor_max = {0.5f, 1};
  view_rt.size_delta = {720, 0};
  auto& pic = view.add_component<ui::RawImage>();
  static const ui::TextureRef scope_view = shared_picture(256, 256, "scope", paint_scope);
  pic.texture = scope_view;
  pic.raycast_target = false;
  for (float side : {-1.0f, 1.0f})
    ui_parts::panel(scope, side < 0 ? "Left" : "Right", Color{0, 0, 0, 1},
                    {{0.5f, 0.5f}, {side < 0 ? 1.0f : 0.0f, 0.5f}, {side * 359, 0}, {3000, 3000}}, false);
  scope.set_active(false);
  for (kit::Weapon* w : player.held.weapons)
    if (w && w->weaponName == "M82A1") {
      w->scope_overlay = &scope;
      w->aim_field_of_view = 18;
    }

  if (wm) {
    wm->reticleStatic = &plain;
    wm->reticleDynamic = &spread;
    wm->scopeImage = &scope;
  }
}

// --- what tells the player they hit or were hit ---

// A red glow along one edge of the screen, strongest at the edge and along its middle.
template <game::ScreenEdge edge>
ui::TextureRef paint_edge_glow() {
  constexpr int kLong = 64, kDeep = 32;
  const bool side = edge == game::ScreenEdge::left || edge == game::ScreenEdge::right;
  const int w = side ? kDeep : kLong, h = side ? kLong : kDeep;
  auto t = std::make_shared<ui::Texture>(w, h, Color{0, 0, 0, 0});
  t->name = "damage edge";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // depth: 0 at the screen's edge, 1 at the glow's inner end; along: 0..1 along the edge.
      float depth = 0, along = 0;
      switch (edge) {
        case game::ScreenEdge::left: depth = (x + 0.5f) / w; along = (y + 0.5f) / h; break;
        case game::ScreenEdge::right: depth = 1 - (x + 0.5f) / w; along = (y + 0.5f) / h; break;
        case game::ScreenEdge::top: depth = (y + 0.5f) / h; along = (x + 0.5f) / w; break;
        case game::ScreenEdge::bottom: depth = 1 - (y + 0.5f) / h; along = (x + 0.5f) / w; break;
      }
      const float a = std::pow(1 - depth, 1.8f) * std::pow(std::sin(3.14159265f * along), 0.7f);
      t->set_pixel(x, y, Color{0.78f, 0.04f, 0.02f, a});
    }
  return t;
}

ui::TextureRef edge_glow(game::ScreenEdge edge) {
  using game::ScreenEdge;
  static const std::array<ui::TextureRef, 4> glows{
      shared_picture(64, 32, "damage edge", paint_edge_glow<ScreenEdge::top>),
      shared_picture(32, 64, "damage edge", paint_edge_glow<ScreenEdge::right>),
      shared_picture(64, 32, "damage edge", paint_edge_glow<ScreenEdge::bottom>),
      shared_picture(32, 64, "damage edge", paint_edge_glow<ScreenEdge::left>)};
  return glows[static_cast<std::size_t>(edge)];
}

// Darkness creeping in from the edges, with a little blood in it; clear in the middle.
ui::TextureRef paint_low_health() {
  constexpr int w = 128, h = 72;
  auto t = std::make_shared<ui::Texture>(w, h, Color{0, 0, 0, 0});
  t->name = "low health";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = ((x + 0.5f) / w - 0.5f) * 2, dy = ((y + 0.5f) / h - 0.5f) * 2;
      const float r = std::sqrt(dx * dx * 0.85f + dy * dy);
      const float a = std::clamp((r - 0.38f) / 0.6f, 0.0f, 1.0f);
      t->set_pixel(x, y, Color{0.22f * a, 0.01f, 0.01f, a * a * (3 - 2 * a)});
    }
  return t;
}

// The red edges toward a striker and the low-health state, on a canvas of their own beneath the
// readouts and controls, so neither dims what the player reads.
void build_hurt_feedback(engine::Scene& scene, const player::Player& player) {
  SceneObject& layer = ui_parts::canvas(scene, "HurtFeedback", 4);
  SceneObject& dark = layer.create_child("LowHealthEdges");
  ui_parts::fill_parent(dark);
  auto& vignette = dark.add_component<ui::RawImage>();
  static const ui::TextureRef low_health = shared_picture(128, 72, "low health", paint_low_health);
  vignette.texture = low_health;
  vignette.raycast_target = false;
  vignette.color = {1, 1, 1, 0};

  auto& indicator = layer.add_component<game::DamageIndicator>();
  using game::ScreenEdge;
  for (ScreenEdge e : {ScreenEdge::top, ScreenEdge::right, ScreenEdge::bottom, ScreenEdge::left}) {
    static constexpr const char* kNames[] = {"DamageTop", "DamageRight", "DamageBottom", "DamageLeft"};
    SceneObject& glow = layer.create_child(kNames[static_cast<int>(e)]);
    ui::RectTransform& rt = ui_parts::fill_parent(glow);
    constexpr float kSide = 0.2f, kEnd = 0.24f;  // of the screen's width and height
    switch (e) {
      case ScreenEdge::top: rt.anchor_min = {0.1f, 1 - kEnd}; rt.anchor_max = {0.9f, 1}; break;
      case ScreenEdge::bottom: rt.anchor_min = {0.1f, 0}; rt.anchor_max = {0.9f, kEnd}; break;
      case ScreenEdge::left: rt.anchor_min = {0, 0.08f}; rt.anchor_max = {kSide, 0.92f}; break;
      case ScreenEdge::right: rt.anchor_min = {1 - kSide, 0.08f}; rt.anchor_max = {1, 0.92f}; break;
    }
    auto& img = glow.add_component<ui::RawImage>();
    img.texture = edge_glow(e);
    img.raycast_target = false;
    img.color = {1, 1, 1, 0};
    indicator.edges[static_cast<std::size_t>(e)] = &img;
  }

  auto& low = layer.add_component<game::LowHealth>();
  low.vitals = player.vitals;
  low.vignette = &vignette;
  low.audio = &layer.add_component<engine::AudioSource>();
  low.heartbeat = engine::sfx::heartbeat();
}

// The desktop's keys for what the kit does not read itself (it walks, jumps, crouches, leans,
// fires, aims and reloads by key, and the bag takes Tab and Escape): each presses its control.
void build_desktop_keys(engine::Scene& scene, const touch_controls::PlayedControls& c, game::WeaponManager* wm,
                        SceneObject& end_panel) {
  using engine::Key;
  auto& keys = scene.create_object("DesktopControls").add_component<game::ControlKeys>();
  SceneObject* weapon = c.control("WeaponButton");
  keys.bindings = {
      {Key::f, {c.control("UseButton")}},
      {Key::g, {c.control("GrenadeButton")}},
      {Key::enter, {end_panel.find_descendant("ContinueButton")}},
  };
  keys.wheel_up = {weapon};
  keys.wheel_down = {weapon};
  if (wm)
    for (auto [key, slot] : {std::pair{Key::d1, 1}, std::pair{Key::d2, 2}, std::pair{Key::d3, 0}})
      keys.actions.push_back({key, weapon, [wm, slot = slot] { wm->take_slot(slot); }});
}

// The panel beside a pressed item: its title and description, and what can be done with it.
void build_item_actions(SceneObject& bag, const player::Player& player) {
  constexpr float pw = 270, ph = 262, bw = (pw - 3 * 14) / 2;
  ui::Image& actions = ui_parts::panel(bag, "ItemActions", palette::kPanelRaised, from_top_left(0, 0, {pw, ph}));
  SceneObject& a = actions.object();
  auto& panel = a.add_component<kit::InventoryInteractionPanel>();
  panel.inventory = player.inventory;
  panel.loadout = player.weapons;
  panel.place_beside_slot = true;
  ui_parts::panel(a, "Rule", palette::kAccent, from_top_left(0, 0, {pw, 3}), false);
  // An edge, so the panel reads apart from the slots and stats it opens over.
  const Color edge = Color::from_bytes(96, 102, 112);
  ui_parts::panel(a, "EdgeLeft", edge, from_top_left(0, 0, {2, ph}), false);
  ui_parts::panel(a, "EdgeRight", edge, from_top_right(0, 0, {2, ph}), false);
  ui_parts::panel(a, "EdgeBottom", edge, {{0, 0}, {0, 0}, {0, 0}, {pw, 2}}, false);
  ui::Text& title = ui_parts::label(a, "SelectedItem", "", 20, from_top_left(14, 10, {pw - 28, 30}), ui::TextAnchor::middle_left);
  title.font_style = ui::FontStyle::bold;
  auto& label = a.add_component<game::SelectedItemLabel>();
  label.panel = &panel;
  label.label = &title;
  label.description = &ui_parts::label(a, "SelectedDescription", "", 16, from_top_left(14, 44, {pw - 28, 84}),
                                       ui::TextAnchor::upper_left, palette::kTextMuted);
  ui_parts::button(a, "UseItem", "USE", from_top_left(14, 138, {bw, 50}), ui_parts::ButtonStyle::primary,
                   [&panel] { panel.use_selected(); });
  ui_parts::button(a, "DropItem", "DROP", from_top_left(28 + bw, 138, {bw, 50}), ui_parts::ButtonStyle::secondary,
                   [&panel] { panel.drop_selected(); });
  ui_parts::button(a, "CloseItem", "BACK", from_top_left(14, 198, {pw - 28, 50}), ui_parts::ButtonStyle::secondary,
                   [&panel] { panel.close(); });
  a.set_active(false);
}

// The two weapon slots: the weapon's picture, name and rounds, and a control that drops it
// (offered only while the slot holds one). The pictures are the slots' images the save
// component colours.
void build_weapon_slots(SceneObject& bag, const player::Player& player) {
  caption(bag, "WeaponsCaption", "WEAPONS", from_top_left(kColumnX, 330, {200, 24}));
  for (int s = 1; s <= 2; ++s) {
    const float y = 358 + static_cast<float>(s - 1) * 114;
    ui::Image& row = ui_parts::panel(bag, "WeaponSlot" + std::to_string(s), palette::kPanelRaised,
                                     from_top_left(kColumnX, y, {kColumnW, 100}), false);
    SceneObject& r = row.object();
    ui_parts::label(r, "Caption", "SLOT " + std::to_string(s), 14, from_top_left(12, 6, {120, 20}), ui::TextAnchor::middle_left,
                    palette::kTextMuted);
    // Where the drop control stands, which covers it while the slot holds a weapon.
    ui_parts::label(r, "Empty", "EMPTY", 18, from_top_right(14, 25, {120, 50}), ui::TextAnchor::middle_center, palette::kTextMuted)
        .font_style = ui::FontStyle::bold;
    SceneObject& view_obj = r.create_child("View");
    ui_parts::place(view_obj, from_top_left(12, 28, {192, 64}));
    auto& image = view_obj.add_component<ui::Image>();
    image.raycast_target = false;
    image.preserve_aspect = true;
    image.color = {0, 0, 0, 0};
    ui::Text& name = ui_parts::label(r, "Name", "", 22, from_top_left(220, 24, {150, 30}), ui::TextAnchor::middle_left);
    name.font_style = ui::FontStyle::bold;
    ui::Text& rounds = ui_parts::label(r, "Rounds", "", 18, from_top_left(220, 56, {150, 26}), ui::TextAnchor::middle_left,
                                       palette::kTextMuted);
    auto& view = view_obj.add_component<game::WeaponSlotInventory>();
    view.slotIndex = s;
    view.weaponName = &name;
    view.ammoCount = &rounds;
    view.image = &image;
    view.weaponManager = player.weapons;
    game::WeaponManager* wm = player.weapons;
    view.dropButton = &ui_parts::button(r, "DropWeapon" + std::to_string(s), "DROP", from_top_right(14, 25, {120, 50}),
                                        ui_parts::ButtonStyle::secondary, [wm, s] { if (wm) wm->DropWeaponFromSlot(s); });
    if (player.save) (s == 1 ? player.save->PrimaryItem1 : player.save->PrimaryItem2) = &image;
  }
}

}  // namespace

void build(engine::Scene& scene, const Canvases& canvases, const player::Player& player, game::missionMenu& mm) {
  SceneObject& hud = *canvases.hud;

  // --- play screen: the top-left corner holds the map, the readouts, EXIT and the objectives;
  // the top-right row and the bottom corners are the controls' ---
  build_minimap(hud, from_top_left(16, 16, {kMapSize, kMapSize}));
  constexpr float left_x = 16 + kMapSize + 12;
  const ui_parts::VitalsReadout vitals = ui_parts::vitals_readout(hud, from_top_left(left_x, 16, {220, 100}));
  mm.HealthText = vitals.health;
  mm.HealthBar = vitals.health_bar;
  mm.StaminaText = vitals.stamina;
  mm.StaminaBar = vitals.stamina_bar;
  mm.HungerText = vitals.hunger;
  mm.HungerBar = vitals.hunger_bar;
  ui_parts::button(hud, "ExitButton", "EXIT", from_top_left(left_x, 124, {100, 44}), ui_parts::ButtonStyle::secondary,
                   [&mm] { mm.open_exitMenu(); });

  // The mission's title and its objective list, over a shade so they read against the sky.
  ui::Image& band = ui_parts::panel(hud, "ObjectiveBand", Color::from_bytes(10, 12, 14, 150),
                                    from_top_left(16, 16 + kMapSize + 12, {kBandWidth, 116}), false);
  mm.MissiontitleText = &ui_parts::label(band.object(), "MissiontitleText", "", 20, from_top_left(6, 6, {kBandWidth - 12, 26}),
                                         ui::TextAnchor::middle_left);
  mm.MissiontitleText->font_style = ui::FontStyle::bold;
  mm.ObjectiveText = &ui_parts::label(band.object(), "ObjectiveText", "", 17, from_top_left(12, 36, {kBandWidth - 24, 76}),
                                      ui::TextAnchor::upper_left);

  // The marker strip at the bottom, between the thumbs: one mark per enemy slides along it
  // with the enemy's x.
  ui::Image& strip = ui_parts::panel(hud, "ZombieDetectorBar", Color::from_bytes(10, 12, 14, 150),
                                     {{0.5f, 0}, {0.5f, 0}, {0, 22}, {400, 14}}, false);
  ui::Image& mark = ui_parts::panel(strip.object(), "ZombieDetectorArrow", palette::kAccent,
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 14}}, false);
  mark.object().set_active(false);
  auto& detector = hud.add_component<game::ZombieDetector>();
  detector.zombiedetectorBar = &strip.object();
  detector.zombiedetectorArrow = &mark.object();
  detector.missionmenuz = &mm;

  // The crosshairs (the plain one unless the loadout asks for the one that spreads) and a sniper
  // scope's own view, which takes their place while it is looked through.
  build_reticles(hud, player);
  build_hit_marker(hud);
  build_hurt_feedback(scene, player);

  // --- on-screen controls ---
  game::WeaponManager* wm = player.weapons;
  kit::FirstPersonController* body = player.controller;
  kit::LeanController* lean = player.lean;
  auto* window = canvases.inventory->get_component<kit::InventoryWindow>();
  SceneObject& notices = *canvases.notices;
  auto& grenade = hud.add_component<game::GrenadeButton>();
  grenade.inventory = player.inventory;
  grenade.weaponManager = wm;
  grenade.nogrenade = &player::notice(notices, "NoGrenadeText", "No grenade in the bag", 160);
  game::PauseMenu& pause = build_pause_menu(scene, 38, "LEAVE MISSION");
  // Leaving from the pause menu counts as the exit window's leave.
  pause.on_leave.push_back([&mm] { mm.yes_exitMenu(); });

  using touch_controls::ControlUse;
  const ControlUse uses[] = {
      {"Fire", "FireButton", nullptr},
      {"Aim", "AimButton", [] {}},  // bound below, to the fire control's weapon controls
      {"Reload", "ReloadButton", [] {}},
      {"Jump", "JumpButton", [body] { if (body) body->jump(); }},
      {"Crouch", "CrouchButton", [body] { if (body) body->toggle_crouch(); }},
      {"Pause", "PauseButton", [&pause] { pause.open(); }},
      {"Bag", "InventoryButton", [window] { if (window) window->mobile_toggle(); }},
      {"Weapon", "WeaponButton", [wm] { if (wm) wm->ChangeWeaponMobile(false); }},
      {"Grenade", "GrenadeButton", [&grenade] { grenade.press(); }},
      // The use ray binds what USE takes each time something comes into reach.
      {"Use", "UseButton", [] {}},
      {"LeanRight", "LeanRightButton", [lean] { if (lean) lean->lean_right(); }},
      {"LeanLeft", "LeanLeftButton", [lean] { if (lean) lean->lean_left(); }},
  };
  touch_controls::PlayedControls c = touch_controls::build_played_controls(scene, 6, uses);
  mm.MobileInputCanvas = c.canvas;
  // Fire is held: a finger on it keeps the trigger pulled, and sliding it turns the view.
  auto& weapon_controls = c.control("FireButton")->add_component<kit::WeaponControls>();
  weapon_controls.look = c.touch_look;
  c.control("AimButton")->get_component<ui::Button>()->on_click.assign(1, [&weapon_controls] { weapon_controls.aim(); });
  c.control("ReloadButton")->get_component<ui::Button>()->on_click.assign(1, [&weapon_controls] { weapon_controls.reload(); });
  SceneObject& grenade_face = *c.control("GrenadeButton");
  grenade.face = grenade_face.get_component<ui::Image>();
  if (SceneObject* cap = grenade_face.find_child("Caption")) grenade.caption = cap->get_component<ui::Text>();


  // --- the bag: the player's stats and weapon slots beside the grid, the item panel ---
  SceneObject& bag = *canvases.bag_window;
  mm.CanvasInventory = canvases.inventory;
  caption(bag, "StatsCaption", "STATS", from_top_left(kColumnX, 76, {200, 24}));
  ui::Image& stats = ui_parts::panel(bag, "Stats", palette::kPanelRaised, from_top_left(kColumnX, 104, {kColumnW, 214}), false);
  mm.playerStatstxt = &ui_parts::label(stats.object(), "PlayerStatsText", "", 16, from_top_left(10, 8, {kColumnW - 20, 198}),
                                       ui::TextAnchor::upper_left);
  build_weapon_slots(bag, player);
  build_item_actions(bag, player);  // last: it opens over the grid and the column
  game::SoundManager& sounds = ui_parts::sound_manager(scene);
  if (window) window->OnOpen.push_back([&sounds] { sounds.InventoryOpen(); });

  // --- start card ---
  SceneObject& card_canvas = ui_parts::canvas(scene, "MissionStartMenu", 30);
  group(card_canvas, 0, true);
  mm.MissionStartMenu = &card_canvas;
  ui::Image& card = ui_parts::panel(card_canvas, "Card", palette::kPanel, centred({0, 140}, {620, 150}), false);
  ui_parts::panel(card.object(), "Rule", palette::kAccent, {{0, 1}, {0, 1}, {0, 0}, {620, 4}}, false);
  ui_parts::label(card.object(), "Heading", "MISSION START", 34, centred({0, 30}, {560, 44})).font_style = ui::FontStyle::bold;
  ui_parts::label(card.object(), "Hint", "Take down every target on your list. Keep fed and watered.", 18,
                  centred({0, -24}, {580, 30}), ui::TextAnchor::middle_center, palette::kTextMuted);
  SceneObject& pictures = card.object().create_child("MissionPictures");
  pictures.set_active(false);  // one picture per mission, kept for the board's look
  for (int m = 0; m < 16; ++m) {
    SceneObject& pic = pictures.create_child("MissionImage" + std::to_string(m));
    ui_parts::place(pic, centred({0, 0}, {192, 96}));
    auto& raw = pic.add_component<ui::RawImage>();
    raw.texture = hub::mission_picture(m);
    mm.MissionImage_chosen.push_back(&raw);
  }

  // --- exit window ---
  SceneObject& exit_canvas = ui_parts::canvas(scene, "ExitMissionWindowMenu", 35);
  group(exit_canvas, 0, false);
  mm.ExitMissionWindowMenu = &exit_canvas;
  ui_parts::full_screen_image(exit_canvas, "Shade", Color::from_bytes(0, 0, 0, 150));
  ui::Image& ask = ui_parts::panel(exit_canvas, "Window", palette::kPanel, centred({0, 0}, {520, 240}));
  ui_parts::label(ask.object(), "Question", "Leave the mission?", 30, centred({0, 60}, {480, 40})).font_style = ui::FontStyle::bold;
  ui_parts::label(ask.object(), "Warning", "It counts as lost. What you carry is kept.", 18, centred({0, 16}, {480, 30}),
                  ui::TextAnchor::middle_center, palette::kTextMuted);
  ui_parts::button(ask.object(), "YesExitButton", "LEAVE", centred({-110, -60}, {180, 56}), ui_parts::ButtonStyle::primary,
                   [&mm] { mm.yes_exitMenu(); });
  ui_parts::button(ask.object(), "NoExitButton", "STAY", centred({110, -60}, {180, 56}), ui_parts::ButtonStyle::secondary,
                   [&mm] { mm.no_exitMenu(); });

  // --- end panel ---
  SceneObject& end = ui_parts::canvas(scene, "GameOverMenu", 40);
  group(end, 0, false);
  mm.GameOverMenu = &end;
  ui_parts::full_screen_image(end, "Shade", Color::from_bytes(0, 0, 0, 170));
  ui::Image& panel = ui_parts::panel(end, "Panel", palette::kPanel, centred({0, 0}, {900, 560}));
  SceneObject& p = panel.object();
  ui_parts::panel(p, "Rule", palette::kAccent, {{0, 1}, {0, 1}, {0, 0}, {900, 4}}, false);
  ui::Text& won = ui_parts::label(p, "MissionCompleteText", "MISSION COMPLETE", 40, {{0.5f, 1}, {0.5f, 1}, {0, -24}, {700, 50}});
  won.font_style = ui::FontStyle::bold;
  won.color = Color::from_bytes(120, 210, 120);
  ui::Text& lost = ui_parts::label(p, "GameOverText", "MISSION FAILED", 40, {{0.5f, 1}, {0.5f, 1}, {0, -24}, {700, 50}});
  lost.font_style = ui::FontStyle::bold;
  lost.color = palette::kAccent;
  mm.MissionCompleteText = &won.object();
  mm.GameOverText = &lost.object();
  mm.MissiontitleText2 = &ui_parts::label(p, "MissiontitleText2", "", 20, {{0.5f, 1}, {0.5f, 1}, {0, -76}, {700, 28}},
                                          ui::TextAnchor::middle_center, palette::kTextMuted);
  // The played mission's picture (the mission controller sets it from MissionImage_chosen).
  SceneObject& pic = p.create_child("MissionImage");
  ui_parts::place(pic, {{0, 1}, {0, 1}, {30, -120}, {300, 150}});
  mm.MissionImage = &pic.add_component<ui::RawImage>();
  mm.ObjectiveText2 = &ui_parts::label(p, "ObjectiveText2", "", 17, {{0, 1}, {0, 1}, {30, -290}, {300, 110}},
                                       ui::TextAnchor::upper_left);
  mm.GameOverStatsText = &ui_parts::label(p, "GameOverStatsText", "", 17, {{0, 1}, {0, 1}, {360, -120}, {260, 300}},
                                          ui::TextAnchor::upper_left);
  mm.EXPRewardText = &ui_parts::label(p, "EXPRewardText", "", 24, {{1, 1}, {1, 1}, {-40, -120}, {200, 64}},
                                      ui::TextAnchor::middle_right);
  mm.MoneyRewardText = &ui_parts::label(p, "MoneyRewardText", "", 24, {{1, 1}, {1, 1}, {-40, -190}, {200, 36}},
                                        ui::TextAnchor::middle_right, Color::from_bytes(232, 190, 72));

  // Rank: the sunburst turns behind the badge when the rank went up.
  SceneObject& rank_area = p.create_child("Rank");
  ui_parts::place(rank_area, {{1, 0}, {1, 0}, {-150, 190}, {160, 160}});
  ui::Image& sun = ui_parts::panel(rank_area, "ranksunburst", Color::from_bytes(232, 190, 72, 50), centred({0, 0}, {150, 150}), false);
  for (int ray = 0; ray < 4; ++ray) {
    ui::Image& r = ui_parts::panel(sun.object(), "Ray", Color::from_bytes(255, 220, 120, 45), centred({0, 0}, {190, 14}), false);
    r.object().transform().set_local_euler_angles({0, 0, 45.0f * static_cast<float>(ray)});
  }
  mm.ranksunburst = &sun.object();
  SceneObject& icon = rank_area.create_child("RankIcon");
  ui_parts::place(icon, centred({0, 0}, {96, 96}));
  mm.RankIcon = &icon.add_component<ui::RawImage>();
  mm.RankIcon->color = Color::from_bytes(255, 255, 255);
  ui::Text& up = ui_parts::label(rank_area, "rankuptext", "RANK UP!", 22, centred({0, 95}, {200, 30}));
  up.color = Color::from_bytes(232, 190, 72);
  up.font_style = ui::FontStyle::bold;
  mm.rankuptext = &up.object();
  ui::Image& arrow = ui_parts::panel(rank_area, "rankupico", Color::from_bytes(120, 210, 120), centred({60, 40}, {24, 24}), false);
  mm.rankupico = &arrow.object();
  mm.RankingText = &ui_parts::label(rank_area, "RankingText", "", 20, centred({0, -66}, {260, 26}));
  ui_parts::panel(rank_area, "ExpBarBack", Color::from_bytes(0, 0, 0, 160), {{0.5f, 0.5f}, {0, 0.5f}, {-48, -88}, {96, 15.38f}}, false);
  mm.expbarFront = ui_parts::panel(rank_area, "expbarFront", Color::from_bytes(70, 150, 220), {{0.5f, 0.5f}, {0, 0.5f}, {-48, -88}, {0, 15.38f}}, false)
                       .object()
                       .get_component<ui::RectTransform>();
  mm.EXPText = &ui_parts::label(rank_area, "EXPText", "", 16, centred({0, -106}, {200, 22}));
  mm.rank_icons = hub::rank_badges();

  ui_parts::button(p, "ContinueButton", "CONTINUE", {{0.5f, 0}, {0.5f, 0}, {0, 30}, {280, 60}}, ui_parts::ButtonStyle::primary,
                   [&mm] { mm.go_to_store_menu(); });
  build_save_replay_button(p, "", ui_parts::from_bottom_left(30, 30, {220, 60}), ui_parts::from_bottom_left(30, 96, {600, 24}),
                           ui::TextAnchor::middle_left);

  build_desktop_keys(scene, c, wm, end);
}

}  // namespace content::mission_hud
