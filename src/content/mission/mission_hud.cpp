#include "content/mission/mission_hud.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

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
#include "game/loadout/weapon_manager.h"
#include "game/mission/mission_menu.h"
#include "kit/first_person_controller.h"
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

ui::CanvasGroup& group(SceneObject& obj, float alpha, bool on) {
  auto& g = obj.add_component<ui::CanvasGroup>();
  g.alpha = alpha;
  g.interactable = on;
  g.blocks_raycasts = on;
  return g;
}

// A bar that grows to the right from its left edge: its size is set every frame.
ui::RectTransform& bar(SceneObject& parent, std::string name, Vec2 at, Color c) {
  ui_parts::panel(parent, name + "Back", Color::from_bytes(0, 0, 0, 140), {{0, 1}, {0, 0.5f}, at, {150, 10}}, false);
  ui::Image& fill = ui_parts::panel(parent, std::move(name), c, {{0, 1}, {0, 0.5f}, at, {150, 10}}, false);
  return *fill.object().get_component<ui::RectTransform>();
}

// A rank badge: chevrons by the rank within its series, the metal by how high the rank is.
ui::TextureRef rank_badge(int rank) {
  auto t = std::make_shared<ui::Texture>(64, 64, Color{0, 0, 0, 0});
  t->name = "rank" + std::to_string(rank);
  static const std::array<Color, 5> metals{Color::from_bytes(176, 118, 70), Color::from_bytes(192, 196, 204),
                                           Color::from_bytes(232, 190, 72), Color::from_bytes(120, 200, 220),
                                           Color::from_bytes(214, 74, 46)};
  const Color metal = metals[static_cast<std::size_t>(std::min(rank / 15, 4))];
  const int chevrons = 1 + rank % 4;
  for (int c = 0; c < chevrons; ++c) {
    const int top = 10 + c * 12;
    for (int x = 8; x < 56; ++x) {
      const int dip = std::abs(x - 32) / 2;
      for (int k = 0; k < 6; ++k) t->set_pixel(x, top + 12 - dip + k, metal);
    }
  }
  return t;
}

// A sketch of the town with the mission's point marked, for the start card and the end panel.
ui::TextureRef mission_picture(int m) {
  auto t = std::make_shared<ui::Texture>(96, 96, Color::from_bytes(30, 32, 36));
  t->name = "mission" + std::to_string(m);
  for (int i = 0; i < 96; ++i)
    for (int s : {16, 32, 48, 64, 80}) {
      t->set_pixel(s, i, Color::from_bytes(70, 72, 78));
      t->set_pixel(i, s, Color::from_bytes(70, 72, 78));
    }
  static const std::array<std::pair<int, int>, 16> grid{{{16, 16}, {48, 16}, {80, 16}, {16, 48}, {80, 48}, {16, 80},
                                                         {48, 80}, {80, 80}, {32, 32}, {64, 32}, {48, 48}, {32, 64},
                                                         {64, 64}, {48, 32}, {48, 64}, {64, 48}}};
  auto [cx, cy] = grid[static_cast<std::size_t>(m)];
  for (int dx = -4; dx <= 4; ++dx)
    for (int dy = -4; dy <= 4; ++dy)
      if (dx * dx + dy * dy <= 16) t->set_pixel(cx + dx, 95 - cy + dy, palette::kAccent);
  return t;
}

}  // namespace

Canvases build_canvases(engine::Scene& scene) {
  Canvases c;
  c.hud = &ui_parts::canvas(scene, "HUD", 5);
  SceneObject& inv = ui_parts::canvas(scene, "CanvasInventory", 20);
  group(inv, 1, true);
  inv.add_component<kit::InventoryWindow>().canvas = inv.get_component<ui::Canvas>();
  ui::Image& window = ui_parts::panel(inv, "InventoryPanel", palette::kPanel, centred({0, 0}, {760, 520}));
  ui_parts::label(window.object(), "Heading", "INVENTORY", 30, {{0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 40}})
      .font_style = ui::FontStyle::bold;
  ui::Image& grid = ui_parts::panel(window.object(), "Grid", palette::kPanelRaised, {{0, 0}, {0, 0}, {24, 24}, {460, 420}});
  c.inventory_panel = &grid.object();
  c.inventory = &inv;
  return c;
}

void build(engine::Scene& scene, const Canvases& canvases, const player::Player& player, game::missionMenu& mm) {
  SceneObject& hud = *canvases.hud;

  // --- play screen ---
  ui::Image& vit = ui_parts::panel(hud, "Vitals", Color::from_bytes(10, 12, 14, 150), {{0, 1}, {0, 1}, {16, -16}, {220, 100}}, false);
  mm.HealthText = &ui_parts::label(vit.object(), "HealthText", "Health: 100", 16, {{0, 1}, {0, 1}, {12, -8}, {200, 20}},
                                   ui::TextAnchor::middle_left);
  mm.HealthBar = &bar(vit.object(), "HealthBar", {12, -34}, Color::from_bytes(200, 56, 48));
  mm.StaminaText = &ui_parts::label(vit.object(), "StaminaText", "Stamina: 100", 16, {{0, 1}, {0, 1}, {12, -40}, {200, 20}},
                                    ui::TextAnchor::middle_left);
  mm.StaminaBar = &bar(vit.object(), "StaminaBar", {12, -66}, Color::from_bytes(70, 150, 220));
  mm.HungerText = &ui_parts::label(vit.object(), "HungerText", "Hunger: 100", 16, {{0, 1}, {0, 1}, {12, -72}, {200, 20}},
                                   ui::TextAnchor::middle_left);
  mm.HungerBar = &bar(vit.object(), "HungerBar", {12, -96}, Color::from_bytes(214, 170, 60));

  mm.MissiontitleText = &ui_parts::label(hud, "MissiontitleText", "", 22, {{0.5f, 1}, {0.5f, 1}, {0, -14}, {600, 30}});
  mm.MissiontitleText->font_style = ui::FontStyle::bold;
  mm.ObjectiveText = &ui_parts::label(hud, "ObjectiveText", "", 18, {{1, 1}, {1, 1}, {-80, -20}, {330, 90}},
                                      ui::TextAnchor::upper_right);

  // The marker strip: one mark per enemy slides along it with the enemy's x.
  ui::Image& strip = ui_parts::panel(hud, "ZombieDetectorBar", Color::from_bytes(10, 12, 14, 150),
                                     {{0.5f, 1}, {0.5f, 1}, {0, -50}, {480, 14}}, false);
  ui::Image& mark = ui_parts::panel(strip.object(), "ZombieDetectorArrow", palette::kAccent,
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 14}}, false);
  mark.object().set_active(false);
  auto& detector = hud.add_component<game::ZombieDetector>();
  detector.zombiedetectorBar = &strip.object();
  detector.zombiedetectorArrow = &mark.object();
  detector.missionmenuz = &mm;

  ui_parts::button(hud, "ExitButton", "EXIT", {{1, 1}, {1, 1}, {-12, -12}, {60, 40}}, ui_parts::ButtonStyle::secondary,
                   [&mm] { mm.open_exitMenu(); });

  // --- on-screen controls ---
  SceneObject& mobile = ui_parts::canvas(scene, "MobileInputCanvas", 6);
  group(mobile, 1, true);
  mm.MobileInputCanvas = &mobile;
  SceneObject& look = mobile.create_child("TouchLookField");
  ui_parts::place(look, {{1, 0.5f}, {1, 0.5f}, {0, -50}, {640, 620}});
  look.add_component<ui::Image>().color = {0, 0, 0, 0};
  look.add_component<kit::TouchLook>();
  ui::Image& stick = ui_parts::panel(mobile, "Joystick", Color::from_bytes(255, 255, 255, 40), {{0, 0}, {0.5f, 0.5f}, {150, 150}, {180, 180}});
  ui::Image& knob = ui_parts::panel(stick.object(), "Handle", Color::from_bytes(255, 255, 255, 90), centred({0, 0}, {80, 80}), false);
  stick.object().add_component<kit::Joystick>().handle = knob.object().get_component<ui::RectTransform>();

  game::WeaponManager* wm = player.weapons;
  kit::FirstPersonController* body = player.controller;
  kit::LeanController* lean = player.lean;
  auto* window = canvases.inventory->get_component<kit::InventoryWindow>();

  // Fire is held: a finger on it keeps the trigger pulled.
  ui::Image& fire = ui_parts::panel(mobile, "FireButton", Color::from_bytes(214, 74, 46, 170), {{1, 0}, {0.5f, 0.5f}, {-105, 132}, {128, 180}});
  ui_parts::label(fire.object(), "Caption", "FIRE", 24, centred({0, 0}, {120, 40})).font_style = ui::FontStyle::bold;
  auto& weapon_controls = fire.object().add_component<kit::WeaponControls>();

  // The other controls are taps, in a column of pairs beside the fire control and a row above.
  struct Control {
    const char* name;
    const char* caption;
    Vec2 at;
    std::function<void()> act;
  };
  const Control controls[] = {
      {"AimButton", "AIM", {-245, 85}, [&weapon_controls] { weapon_controls.aim(); }},
      {"ReloadButton", "RELOAD", {-245, 180}, [&weapon_controls] { weapon_controls.reload(); }},
      {"WeaponButton", "WEAPON", {-105, 275}, [wm] { if (wm) wm->ChangeWeaponMobile(false); }},
      {"GrenadeButton", "GRENADE", {-245, 275}, [wm] { if (wm) wm->ShowGrenade(); }},
      {"JumpButton", "JUMP", {-385, 85}, [body] { if (body) body->jump(); }},
      {"CrouchButton", "CROUCH", {-385, 180}, [body] { if (body) body->toggle_crouch(); }},
      {"UseButton", "USE", {-385, 275}, [] {}},
      {"LeanLeftButton", "< LEAN", {-245, 370}, [lean] { if (lean) lean->lean_left(); }},
      {"LeanRightButton", "LEAN >", {-105, 370}, [lean] { if (lean) lean->lean_right(); }},
      {"InventoryButton", "BAG", {-385, 370}, [window] { if (window) window->mobile_toggle(); }},
  };
  for (const Control& c : controls)
    ui_parts::button(mobile, c.name, c.caption, {{1, 0}, {0.5f, 0.5f}, c.at, {128, 84}}, ui_parts::ButtonStyle::secondary, c.act);

  // --- inventory window: the player's stats beside the grid ---
  SceneObject& inv_window = *canvases.inventory_panel->parent();
  mm.CanvasInventory = canvases.inventory;
  mm.playerStatstxt = &ui_parts::label(inv_window, "PlayerStatsText", "", 18, {{1, 0}, {1, 0}, {-24, 24}, {240, 420}},
                                       ui::TextAnchor::upper_left);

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
    ui_parts::place(pic, centred({0, 0}, {96, 96}));
    auto& raw = pic.add_component<ui::RawImage>();
    raw.texture = mission_picture(m);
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
  SceneObject& pic = p.create_child("MissionImage");
  ui_parts::place(pic, {{0, 1}, {0, 1}, {30, -120}, {160, 160}});
  mm.MissionImage = &pic.add_component<ui::RawImage>();
  mm.MissionImage->texture = mission_picture(10);
  mm.ObjectiveText2 = &ui_parts::label(p, "ObjectiveText2", "", 17, {{0, 1}, {0, 1}, {30, -300}, {300, 100}},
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
  for (int r = 0; r < game::kRankCount; ++r) mm.rank_icons.push_back(rank_badge(r));

  ui_parts::button(p, "ContinueButton", "CONTINUE", {{0.5f, 0}, {0.5f, 0}, {0, 30}, {280, 60}}, ui_parts::ButtonStyle::primary,
                   [&mm] { mm.go_to_store_menu(); });
}

}  // namespace content::mission_hud
