/*
 * Builds the mission's player in one pass and returns pointers to its main parts. Key bindings
 * come first, then the rig with its camera and held weapons, the inventory, the texts on the
 * canvas, the item and weapon catalogues, the save component, the weapon manager and the use ray.
 * These parts work through plain pointers to one another, so a link can be set only once both ends
 * exist, and the links that point back to an earlier part come last.
 */
#include "content/mission/mission_player.h"

#include <memory>

#include "content/catalogue/items.h"
#include "content/catalogue/weapons.h"
#include "content/ui_parts.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/input/key.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/loadout/inventory.h"
#include "game/loadout/use_objects.h"
#include "game/loadout/weapon_manager.h"
#include "game/presentation/camera_shake.h"
#include "game/presentation/input_manager.h"
#include "game/presentation/recoil.h"
#include "game/profile/save_load_inventory.h"
#include "kit/first_person_controller.h"
#include "kit/inventory_grid.h"
#include "kit/player_rig.h"
#include "kit/vitals.h"

namespace content::mission_player {

namespace {

// Made on the first call and then shared by the three notices; each notice has its own animator.
// The idle state has no clip, so it leaves a text's alpha alone. The fadeout clip sets alpha to 1,
// holds it until 1.4 s and brings it down to 0 at 2 s.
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

// None of these states carries a clip, so the controller moves nothing by itself: it supplies the
// parameter, layer and state names for the weapon holder's animator.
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

}  // namespace

// The pointers in the result do not own anything: they point into objects of the scene and are
// good only while those objects live.
Player build(engine::Scene& scene, engine::SceneObject& hud, engine::SceneObject& grid_parent) {
  namespace ui = engine::ui;
  Player p;

  // The mission is played with its on-screen controls (on a desktop the mouse is the finger and
  // the keyboard walks too); the keys serve the kit's desktop mode.
  auto& bindings = scene.create_object("InputManager").add_component<game::InputManager>();
  bindings._useMobileInput = true;
  using engine::Key;
  // Bindings are held as plain ints, hence the casts. Mouse buttons belong to the same enum as the
  // keys, so Fire and Aim are bound like the rest.
  bindings.Run = static_cast<int>(Key::left_shift);
  bindings.Jump = static_cast<int>(Key::space);
  bindings.Crouch = static_cast<int>(Key::c);
  bindings.Reload = static_cast<int>(Key::r);
  bindings.Use = static_cast<int>(Key::e);
  bindings.Fire = static_cast<int>(Key::mouse0);
  bindings.Aim = static_cast<int>(Key::mouse1);
  bindings.LeanLeft = static_cast<int>(Key::q);
  bindings.LeanRight = static_cast<int>(Key::z);
  bindings.Inventory = static_cast<int>(Key::tab);

  engine::SceneObject& body = scene.create_object("Player");
  kit::PlayerRig rig = kit::build_player_rig(body);
  p.body = &body;
  p.vitals = rig.vitals;
  // Hunger and thirst wait for the start card, also when no saved profile switched them off.
  p.vitals->useConsumeSystem = false;
  p.controller = rig.controller;
  // The result carries the camera's scene object; the lens settings below go to the camera
  // component on the rig.
  p.camera = rig.camera_object;
  rig.camera->field_of_view = 65;
  // The level is 240 m square, about 339 m from corner to corner, so 400 keeps the far corner in
  // view.
  rig.camera->far_clip = 400;
  rig.camera->background = engine::Color::from_bytes(40, 46, 56);
  // The game's own parts of the view: the kick of each shot and the roll of the gait.
  rig.view_kick->add_component<game::Recoil>();
  rig.camera_object->add_component<game::cameraShake>().useLocalRotation = true;
  engine::Animator& holder_anim = *rig.weapon_holder_animator;
  holder_anim.controller = holder_controller();
  engine::SceneObject& sway = *rig.weapon_holder;
  // The held weapons hang under the holder whose transform the weapon manager later gets as its
  // sway transform, so they move along with it.
  content::HeldWeapons held = content::build_held_weapons(sway);

  engine::SceneObject& inv = scene.create_object("Inventory");
  p.grid = &grid_parent.add_component<kit::InventoryGrid>();
  p.inventory = &inv.add_component<game::Inventory>();
  p.inventory->inventoryUI = p.grid;
  p.inventory->playerStats = p.vitals;

  using ui_parts::Place;
  ui::Text& notice = ui_parts::label(hud, "StatsFullText", "", 26, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {600, 40}});
  // Starts unseen: the text shows only once the fadeout clip raises its alpha.
  notice.color.a = 0;
  auto& notice_anim = notice.object().add_component<engine::Animator>();
  notice_anim.controller = notice_controller();
  ui::Text& ammo = ui_parts::label(hud, "AmmoText", "", 30, {{1, 0}, {1, 0}, {-40, 470}, {260, 40}},
                                   ui::TextAnchor::middle_right);
  ui::Text& weapon_name = ui_parts::label(hud, "WeaponText", "", 20, {{1, 0}, {1, 0}, {-40, 505}, {260, 30}},
                                          ui::TextAnchor::middle_right, ui_parts::palette::kTextMuted);
  // Both slot images start as fully transparent white. They are 90 wide and set 100 apart, which
  // leaves a gap of 10, with the first slot on the right.
  ui::Image& slot1 = ui_parts::panel(hud, "PrimaryItem1", {1, 1, 1, 0}, {{1, 0}, {1, 0}, {-40, 540}, {90, 30}}, false);
  ui::Image& slot2 = ui_parts::panel(hud, "PrimaryItem2", {1, 1, 1, 0}, {{1, 0}, {1, 0}, {-140, 540}, {90, 30}}, false);

  engine::SceneObject& catalogue = scene.create_object("Catalogue");
  std::vector<game::Item*> items = content::build_item_catalogue(catalogue.create_child("Items"));
  std::vector<game::WeaponPickup*> pickups = content::build_weapon_catalogue(catalogue.create_child("Weapons"));
  // The entries serve as a stock to pick from, not as things in the world: switching off the
  // parent takes all of them out of play at once. The save component's lists point to these same
  // entries, so the object must not be destroyed while they are in use.
  catalogue.set_active(false);

  engine::SceneObject& save_obj = scene.create_object("SaveLoadInventory");
  p.save = &save_obj.add_component<game::SaveLoadInventory>();
  p.save->all_items = items;
  p.save->all_weapons = pickups;
  p.save->inventory = p.inventory;
  p.save->PrimaryItem1 = &slot1;
  p.save->PrimaryItem2 = &slot2;

  engine::SceneObject& wm = scene.create_object("WeaponManager");
  p.weapons = &wm.add_component<game::WeaponManager>();
  p.weapons->melleeDefaultWeapon = held.knife;
  p.weapons->grenade = held.grenade;
  p.weapons->weaponHolderAnimator = &holder_anim;
  p.weapons->save_load_inventory = p.save;
  // The manager gets the notice's animator here, not its text component.
  p.weapons->statsfulltext = &notice_anim;
  p.weapons->ammotext = &ammo;
  p.weapons->weapontext = &weapon_name;
  p.weapons->playerTransform = &body.transform();
  p.weapons->swayTransform = &sway.transform();
  // The manager already points to the save component; this is the way back, which had to wait
  // until the manager existed.
  p.save->weaponmanger = p.weapons;

  // The use ray looks out of the camera; its cursor names what is in reach.
  ui::Image& cursor = ui_parts::panel(hud, "UseCursor", engine::Color::from_bytes(10, 12, 14, 160),
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {300, 34}}, false);
  ui_parts::label(cursor.object(), "UseText", "", 18, ui_parts::centred({0, 0}, {290, 30}));
  cursor.object().set_active(false);
  // Makes one red notice with a fixed text, transparent until its clip plays. Heights of 80 and 40
  // keep the 34-high lines apart (63 to 97 and 23 to 57) and below the stats notice, which starts
  // at 100, so all three can show together.
  auto notice_at = [&](const char* name, const char* text, float y) -> engine::Animator& {
    ui::Text& t = ui_parts::label(hud, name, text, 22, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {600, 34}});
    t.color = engine::Color::from_bytes(230, 80, 70, 0);
    auto& a = t.object().add_component<engine::Animator>();
    a.controller = notice_controller();
    return a;
  };
  auto& use = rig.camera_object->add_component<game::UseObjects>();
  use.inventory = p.inventory;
  use.sli = p.save;
  use.wepfulload = &notice_at("WeaponsFullText", "Both weapon slots are taken", 80);
  use.itemfulload = &notice_at("ItemsFullText", "No room in the inventory", 40);
  // Set this late because the inventory is built before the weapon manager.
  p.inventory->weaponManager = p.weapons;
  return p;
}

}  // namespace content::mission_player
