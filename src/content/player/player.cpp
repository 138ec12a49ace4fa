#include "content/player/player.h"

#include <memory>

#include "content/catalogue/items.h"
#include "content/ui_parts.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/input/key.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/loadout/inventory.h"
#include "game/loadout/use_objects.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_pickup.h"
#include "game/presentation/camera_shake.h"
#include "game/presentation/input_manager.h"
#include "game/presentation/recoil.h"
#include "game/profile/profile_reader.h"
#include "game/profile/save_load_inventory.h"
#include "kit/first_person_controller.h"
#include "kit/inventory_grid.h"
#include "kit/player_rig.h"
#include "kit/vitals.h"
#include "kit/weapon_sway.h"

namespace content::player {

namespace {

namespace ui = engine::ui;

// A short message that shows, holds and fades: bool "show", state "fadeout" (the notice contract).
engine::ControllerRef notice_controller() {
  static const engine::ControllerRef c = [] {
    auto ctl = std::make_shared<engine::AnimatorController>();
    ctl->add_bool("show");
    auto& base = ctl->add_layer("Base");
    base.add_state("idle");
    auto fade = std::make_shared<engine::AnimationClip>();
    fade->name = "fadeout";
    fade->length = 2;
    fade->tracks.push_back(engine::Track::floats("", engine::AnimProperty::graphic_alpha, {{0, 1}, {1.4f, 1}, {2, 0}}));
    base.add_state("fadeout", fade);
    return ctl;
  }();
  return c;
}

engine::ControllerRef holder_controller() {
  static const engine::ControllerRef c = [] {
    auto ctl = std::make_shared<engine::AnimatorController>();
    ctl->add_bool("HideWeapon");
    ctl->add_bool("Walk");
    ctl->add_bool("Run");
    auto& base = ctl->add_layer("Base");
    base.add_state("Unhide");
    base.add_state("Hide");
    auto& hide = ctl->add_layer("HideWeapon", 1);
    hide.add_state("Shown");
    return ctl;
  }();
  return c;
}

// The scene's keys. The mission and the tutorial are played with their on-screen controls (on a
// desktop the mouse is the finger and the keyboard walks too); the keys serve the kit's desktop mode.
game::InputManager& build_bindings(engine::Scene& scene) {
  auto& b = scene.create_object("InputManager").add_component<game::InputManager>();
  b._useMobileInput = true;
  using engine::Key;
  b.Run = static_cast<int>(Key::left_shift);
  b.Jump = static_cast<int>(Key::space);
  b.Crouch = static_cast<int>(Key::c);
  b.Reload = static_cast<int>(Key::r);
  b.Use = static_cast<int>(Key::f);
  b.Fire = static_cast<int>(Key::mouse0);
  b.Aim = static_cast<int>(Key::mouse1);
  b.LeanLeft = static_cast<int>(Key::q);
  b.LeanRight = static_cast<int>(Key::e);
  b.Inventory = static_cast<int>(Key::tab);
  return b;
}

// Steps on each ground, heard at the feet (the player's own: not placed).
void give_footsteps(kit::FirstPersonController& c, engine::SceneObject& body) {
  c.footstep_source = &body.add_component<engine::AudioSource>();
  for (int g = 0; g < kit::kGroundKinds; ++g)
    for (int v = 0; v < engine::sfx::kStepVariants; ++v)
      c.footstep_sounds[static_cast<std::size_t>(g)].push_back(engine::sfx::footstep(static_cast<engine::sfx::Ground>(g), v));
}

void build_body(engine::Scene& scene, Player& p) {
  p.bindings = &build_bindings(scene);
  engine::SceneObject& body = scene.create_object("Player");
  kit::PlayerRig rig = kit::build_player_rig(body);
  p.body = &body;
  p.vitals = rig.vitals;
  // Hunger and thirst wait for the scene to switch them on, also when no saved profile did.
  p.vitals->useConsumeSystem = false;
  p.controller = rig.controller;
  p.lean = rig.lean;
  p.camera = rig.camera_object;
  rig.camera->field_of_view = 65;
  rig.camera->far_clip = 400;
  rig.camera->background = engine::Color::from_bytes(40, 46, 56);
  // The game's own parts of the view: the kick of each shot and the roll of the gait.
  rig.view_kick->add_component<game::Recoil>();
  rig.camera_object->add_component<game::cameraShake>().useLocalRotation = true;
  p.holder_animator = rig.weapon_holder_animator;
  p.holder_animator->controller = holder_controller();
  p.weapon_holder = rig.weapon_holder;
  p.held = build_held_weapons(*rig.weapon_holder);
  give_footsteps(*rig.controller, body);
}

// The hub shows nothing in hand: the held weapons only keep the loadout the store changes.
void build_hub_holder(engine::Scene& scene, Player& p) {
  engine::SceneObject& holder = scene.create_object("WeaponHolder");
  holder.add_component<kit::WeaponSway>();
  p.weapon_holder = &holder;
  p.held = build_held_weapons(holder);
  p.vitals = &scene.create_object("PlayerStats").add_component<kit::PlayerVitals>();
}

// The catalogues stay out of the world (under an inactive parent): restored and bought things
// are the entries themselves in the hub and copies of them elsewhere.
struct Catalogue {
  engine::SceneObject* items = nullptr;
  engine::SceneObject* weapons = nullptr;
  std::vector<game::Item*> item_list;
  std::vector<game::WeaponPickup*> weapon_list;
};
Catalogue build_catalogue(engine::Scene& scene) {
  Catalogue c;
  engine::SceneObject& catalogue = scene.create_object("Catalogue");
  c.items = &catalogue.create_child("Items");
  c.weapons = &catalogue.create_child("Weapons");
  c.item_list = build_item_catalogue(*c.items);
  c.weapon_list = build_weapon_catalogue(*c.weapons);
  catalogue.set_active(false);
  return c;
}

struct Hud {
  engine::Animator* notice = nullptr;
  ui::Text* ammo = nullptr;
  ui::Text* weapon_name = nullptr;
};
Hud build_weapon_hud(engine::SceneObject& hud, engine::SceneObject& notices) {
  Hud h;
  // Below the bag's window, where it reads over the dimmed screen while the bag is open.
  h.notice = &notice(notices, "StatsFullText", "", -326, 26);
  // At the top right, under the row of controls: the name over the rounds, the rounds line
  // running down from under it, so the three lines of an empty slot stay clear of the name and
  // end above JUMP and CROUCH on the shortest screens.
  h.weapon_name = &ui_parts::label(hud, "WeaponText", "", 20, {{1, 1}, {1, 1}, {-24, -112}, {260, 30}},
                                   ui::TextAnchor::middle_right, ui_parts::palette::kTextMuted);
  h.ammo = &ui_parts::label(hud, "AmmoText", "", 26, {{1, 1}, {1, 1}, {-24, -142}, {260, 110}}, ui::TextAnchor::upper_right);
  return h;
}

// The use ray looks out of the camera; its cursor names what is in reach, and two notices say
// why a pickup was refused.
void build_use_ray(engine::SceneObject& hud, engine::SceneObject& notices, Player& p) {
  ui::Image& cursor = ui_parts::panel(hud, "UseCursor", engine::Color::from_bytes(10, 12, 14, 160),
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {300, 34}}, false);
  ui_parts::label(cursor.object(), "UseText", "", 18, ui_parts::centred({0, 0}, {290, 30}));
  cursor.object().set_active(false);
  auto& use = p.camera->add_component<game::UseObjects>();
  // Far enough to reach what lies in the street at the player's feet without crouching (the
  // eyes are 1.6 m up).
  use.distance = 2.2f;
  use.inventory = p.inventory;
  use.sli = p.save;
  use.wepfulload = &notice(notices, "WeaponsFullText", "Both weapon slots are taken", 80);
  use.itemfulload = &notice(notices, "ItemsFullText", "No room in the inventory", 40);
}

// What the player drops from the mission's bag or slots is a copy of a catalogue entry: a body
// lets it fall from the hand to the street.
void give_bodies(const Catalogue& c) {
  auto falls = [](engine::SceneObject& obj) {
    auto& rb = obj.add_component<engine::Rigidbody>();
    rb.mass = 2;
    rb.drag = 0.2f;
    rb.angular_drag = 0.5f;
  };
  for (game::Item* i : c.item_list) falls(i->object());
  for (game::WeaponPickup* w : c.weapon_list) falls(w->object());
}

void build_loadout(engine::Scene& scene, Kind kind, const Surfaces& s, Player& p) {
  engine::SceneObject& inv = scene.create_object("Inventory");
  p.inventory = &inv.add_component<game::Inventory>();
  p.inventory->playerStats = p.vitals;
  if (s.grid) {
    p.grid = s.grid;
    p.inventory->inventoryUI = p.grid;
  }
  Hud hud;
  engine::SceneObject* notices = s.notices ? s.notices : s.hud;
  if (s.hud) hud = build_weapon_hud(*s.hud, *notices);
  p.notice = hud.notice;

  Catalogue catalogue = build_catalogue(scene);
  if (kind == Kind::mission) give_bodies(catalogue);
  engine::SceneObject& save_obj = scene.create_object("SaveLoadInventory");
  p.save = &save_obj.add_component<game::SaveLoadInventory>();
  p.save->all_items = std::move(catalogue.item_list);
  p.save->all_weapons = std::move(catalogue.weapon_list);
  p.save->parent_item = catalogue.items;
  p.save->parent_weapons = catalogue.weapons;
  p.save->inventory = p.inventory;

  engine::SceneObject& wm = scene.create_object("WeaponManager");
  p.weapons = &wm.add_component<game::WeaponManager>();
  game::WeaponManager& m = *p.weapons;
  m.melleeDefaultWeapon = p.held.knife;
  m.grenade = p.held.grenade;
  m.weaponHolderAnimator = p.holder_animator;
  m.save_load_inventory = p.save;
  m.statsfulltext = hud.notice;
  m.ammotext = hud.ammo;
  m.weapontext = hud.weapon_name;
  m.swayTransform = &p.weapon_holder->transform();
  m.inventory = p.inventory;
  m.is_menu = kind == Kind::hub;
  if (p.body) m.playerTransform = &p.body->transform();
  p.save->weaponmanger = p.weapons;
  p.inventory->weaponManager = p.weapons;

  // The weapon in hand keeps the heads-up lines: its name, and its rounds for a firearm.
  std::vector<kit::Weapon*> held(p.held.weapons.begin(), p.held.weapons.end());
  held.push_back(p.held.knife);
  held.push_back(p.held.grenade);
  for (kit::Weapon* w : held)
    if (w) {
      w->ammo_text = hud.ammo;
      w->name_text = hud.weapon_name;
    }
  if (kind == Kind::mission) {
    engine::SceneObject& templates = scene.create_object("HeldWeaponTemplates");
    templates.set_active(false);
    arm_held_weapons(p.held, templates);
  }

  if (s.hud && p.camera) build_use_ray(*s.hud, *notices, p);
}

// The tutorial keeps no loadout: it only shows the profile's rank and EXP.
void build_profile_reader(engine::Scene& scene, Player& p) {
  engine::SceneObject& save_obj = scene.create_object("SaveLoadInventory");
  p.save = &save_obj.add_component<game::SaveLoadInventory>();
  p.save->read_only = true;
  save_obj.add_component<game::ProfileReader>().save_load_inventory = p.save;
}

}  // namespace

engine::Animator& notice(engine::SceneObject& parent, const char* name, const char* text, float y, int font_size) {
  ui::Text& t = ui_parts::label(parent, name, text, font_size, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {640, 36}});
  t.color = engine::Color::from_bytes(230, 80, 70, 0);
  t.font_style = ui::FontStyle::bold;
  auto& a = t.object().add_component<engine::Animator>();
  a.controller = notice_controller();
  a.update_mode = engine::AnimatorUpdateMode::unscaled;
  return a;
}

Player build(engine::Scene& scene, Kind kind, const Surfaces& surfaces) {
  Player p;
  if (kind == Kind::hub) build_hub_holder(scene, p);
  else build_body(scene, p);
  if (kind == Kind::tutorial) build_profile_reader(scene, p);
  else build_loadout(scene, kind, surfaces, p);
  return p;
}

}  // namespace content::player
