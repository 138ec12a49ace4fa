/*
 * Builds one small scene out of real components, wires them to each other by hand, and gives tests
 * direct pointers to the parts. A test sets options and then calls open(). The scene builder
 * registered for that index passes the options to build_rig, which creates the objects and records
 * them in rig. The lookup helpers read rig, so they are of use only once a scene has been opened.
 */
#pragma once
// A scene with the player's loadout as the hub, the mission and the tutorial have it: vitals, a
// camera with the weapon holder and the held weapons, the inventory with its grid, the weapon
// manager with its notice and texts, the save component with the real catalogues and the slot
// images. Headless, on a throw-away data folder, a fixed seed and a fixed frame time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/catalogue/items.h"
#include "content/catalogue/weapons.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/loadout/inventory.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_pickup.h"
#include "game/profile/profile_records.h"
#include "game/profile/save_load_inventory.h"
#include "kit/inventory_grid.h"
#include "kit/vitals.h"
#include "kit/weapon_sway.h"
#include "support/headless_world.h"

namespace loadout_testing {

// Pointers into the scene that build_rig last filled; none of them owns its object. Before the
// first build they are null and the vectors are empty.
struct Rig {
  kit::PlayerVitals* vitals = nullptr;
  engine::SceneObject* camera = nullptr;
  content::HeldWeapons held;
  game::Inventory* inventory = nullptr;
  kit::InventoryGrid* grid = nullptr;
  game::WeaponManager* manager = nullptr;
  engine::Animator* notice = nullptr;
  engine::ui::Text* notice_text = nullptr;
  engine::ui::Text* ammo_text = nullptr;
  engine::ui::Text* weapon_text = nullptr;
  engine::Animator* holder_animator = nullptr;
  engine::ui::Image* slot1 = nullptr;
  engine::ui::Image* slot2 = nullptr;
  game::SaveLoadInventory* save = nullptr;
  engine::SceneObject* catalogue = nullptr;
  std::vector<game::Item*> items;           // the catalogue, in order
  std::vector<game::WeaponPickup*> pickups;  // the catalogue, in order
};

// Values that build_rig copies into the components while it creates them. Changing them afterwards
// does not touch a scene that is already built.
struct RigOptions {
  int grid_slots = 16;
  bool tutorial = false;
  int health = 100;  // the vitals as the scene sets them
  bool consumption = true;
};

// Controller for the notice: one layer with a plain idle state and a fadeout state whose clip has
// length 2. No transitions between the two are added here.
inline std::shared_ptr<engine::AnimatorController> notice_controller() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->add_bool("show");
  auto& base = c->add_layer("Base");
  base.add_state("idle");
  auto fade = std::make_shared<engine::AnimationClip>();
  fade->name = "fadeout";
  fade->length = 2;
  base.add_state("fadeout", fade);
  return c;
}

// Controller for the weapon holder. "HideWeapon" names both a bool parameter and the second layer,
// two separate things. The states of Base are all added before that second layer is made, so the
// base reference is not used after the controller has grown.
inline std::shared_ptr<engine::AnimatorController> holder_controller() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->add_bool("HideWeapon");
  auto& base = c->add_layer("Base");
  base.add_state("Unhide");
  base.add_state("Hide");
  auto& hide = c->add_layer("HideWeapon", 1);
  hide.add_state("Shown");
  return c;
}

// Creates the objects roughly from the inside out, because later ones are handed pointers to
// earlier ones: the save component needs the inventory, catalogues and slot images, and the
// manager needs the held weapons, the texts and the save component.
inline void build_rig(engine::Scene& s, const RigOptions& o, Rig& rig) {
  // Drops pointers left from an earlier build, since the same Rig is filled again each time a
  // scene is built.
  rig = Rig{};
  engine::SceneObject& player = s.create_object("Player");
  player.tag = "Player";
  rig.vitals = &player.add_component<kit::PlayerVitals>();
  rig.vitals->health = o.health;
  rig.vitals->useConsumeSystem = o.consumption;

  engine::SceneObject& camera = player.create_child("Camera");
  camera.tag = "ViewCamera";
  camera.transform().set_local_position({0, 1.6f, 0});
  camera.add_component<engine::Camera>();
  rig.camera = &camera;
  engine::SceneObject& holder = camera.create_child("WeaponHolder");
  holder.add_component<kit::WeaponSway>();
  rig.holder_animator = &holder.add_component<engine::Animator>();
  rig.holder_animator->controller = holder_controller();
  rig.held = content::build_held_weapons(holder);

  engine::SceneObject& inv = s.create_object("Inventory");
  rig.grid = &inv.add_component<kit::InventoryGrid>();
  rig.grid->slot_count = o.grid_slots;
  rig.inventory = &inv.add_component<game::Inventory>();
  rig.inventory->inventoryUI = rig.grid;

  engine::SceneObject& notice = s.create_object("StatsFullText");
  rig.notice_text = &notice.add_component<engine::ui::Text>();
  rig.notice = &notice.add_component<engine::Animator>();
  rig.notice->controller = notice_controller();
  rig.ammo_text = &s.create_object("AmmoText").add_component<engine::ui::Text>();
  rig.weapon_text = &s.create_object("WeaponText").add_component<engine::ui::Text>();
  rig.slot1 = &s.create_object("PrimaryItem1").add_component<engine::ui::Image>();
  rig.slot2 = &s.create_object("PrimaryItem2").add_component<engine::ui::Image>();

  engine::SceneObject& catalogue = s.create_object("Catalogue");
  rig.items = content::build_item_catalogue(catalogue.create_child("Items"));
  rig.pickups = content::build_weapon_catalogue(catalogue.create_child("Weapons"));
  // The whole catalogue is switched off under one parent, after both lists have been built. Its
  // entries serve as templates that world_item and world_pickup copy.
  catalogue.set_active(false);
  rig.catalogue = &catalogue;

  engine::SceneObject& save = s.create_object("SaveLoadInventory");
  rig.save = &save.add_component<game::SaveLoadInventory>();
  rig.save->all_items = rig.items;
  rig.save->all_weapons = rig.pickups;
  rig.save->inventory = rig.inventory;
  rig.save->PrimaryItem1 = rig.slot1;
  rig.save->PrimaryItem2 = rig.slot2;

  engine::SceneObject& wm = s.create_object("WeaponManager");
  rig.manager = &wm.add_component<game::WeaponManager>();
  rig.manager->melleeDefaultWeapon = rig.held.knife;
  rig.manager->grenade = rig.held.grenade;
  rig.manager->weaponHolderAnimator = rig.holder_animator;
  rig.manager->save_load_inventory = rig.save;
  rig.manager->statsfulltext = rig.notice;
  rig.manager->ammotext = rig.ammo_text;
  rig.manager->weapontext = rig.weapon_text;
  rig.manager->is_tutorial = o.tutorial;
  rig.save->read_only = o.tutorial;
  // The save component and the manager point at each other, so this link has to wait until the
  // manager exists.
  rig.save->weaponmanger = rig.manager;
}

class LoadoutWorld : public testing_support::HeadlessWorld {
 protected:
  // The same indices that hub_fixture.h and mission_world.h use for these scenes.
  static constexpr int kMission = 2, kHub = 3, kTutorial = 4;

  LoadoutWorld() {
    engine::log::set_console_level(engine::log::Level::error);
    // Captures this, so options is read when the scene is built, not when it is registered here.
    auto build = [this](engine::Scene& s) { build_rig(s, options, rig); };
    engine_.scene_table().add(kMission, "Mission", build);
    engine_.scene_table().add(kHub, "Menu", build);
    engine_.scene_table().add(kTutorial, "Tutorial", [this](engine::Scene& s) {
      // Works on a copy, so opening the tutorial does not leave the tutorial flag set for a
      // mission or hub opened after it.
      RigOptions o = options;
      o.tutorial = true;
      build_rig(s, o, rig);
    });
  }
  // Opens a scene and runs its first frame, in which the weapon manager loads the profile.
  void open(int build_index) {
    // Save files that the profile should come from must be written before this call.
    engine_.open_scene(build_index);
    frames(1);
  }

  // False for a missing file and also for a directory of that name.
  bool has_file(std::string_view name) const { return std::filesystem::is_regular_file(file_path(name)); }

  // An unknown title marks the test as failed but does not stop it; the first item is returned so
  // that the reference stays valid. This needs a non-empty catalogue.
  game::Item& catalogue_item(std::string_view title) const {
    for (game::Item* i : rig.items)
      if (i->title == title) return *i;
    ADD_FAILURE() << "no catalogue item " << title;
    return *rig.items.front();
  }
  game::WeaponPickup& catalogue_pickup(std::string_view weapon) const {
    for (game::WeaponPickup* p : rig.pickups)
      if (p->weaponNameToEquip == weapon) return *p;
    ADD_FAILURE() << "no catalogue weapon " << weapon;
    return *rig.pickups.front();
  }
  // A copy of a catalogue item lying in the world, as a mission scatters them.
  game::Item& world_item(std::string_view title, engine::Vec3 at = {0, 0, 5}) {
    // The returned component belongs to the new copy, not to the catalogue entry.
    engine::SceneObject& copy = engine_.instantiate(catalogue_item(title).object(), at, engine::Quat{1, 0, 0, 0});
    return *copy.get_component<game::Item>();
  }
  game::WeaponPickup& world_pickup(std::string_view weapon, engine::Vec3 at = {0, 0, 5}) {
    engine::SceneObject& copy = engine_.instantiate(catalogue_pickup(weapon).object(), at, engine::Quat{1, 0, 0, 0});
    return *copy.get_component<game::WeaponPickup>();
  }
  // Returns null for an unknown name without failing the test, unlike the catalogue lookups, so
  // the caller has to check.
  kit::Weapon* held(std::string_view name) const {
    for (kit::Weapon* w : rig.held.weapons)
      if (w->weaponName == name) return w;
    return nullptr;
  }
  // Titles in the inventory's own order, with repeats kept: two items of one title give two
  // entries.
  std::vector<std::string> carried_titles() const {
    std::vector<std::string> out;
    for (const game::Item* i : rig.inventory->characterItems) out.push_back(i->title);
    return out;
  }

  RigOptions options;
  // Refilled by every build, so pointers taken from it before another open() belong to the earlier
  // scene and must be fetched again.
  Rig rig;
};

}  // namespace loadout_testing
