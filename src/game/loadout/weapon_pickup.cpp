/*
 * Lets a pickup colour its own model and pass itself to the weapon manager. Storing and equipping
 * are separate calls: add_weapon_to_inventory must fill the slot before equipnewpikcup can take
 * its weapon in hand.
 */
#include "game/loadout/weapon_pickup.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_paint.h"

namespace game {

WeaponManager* WeaponPickup::manager() {
  // Copies made while loading act before their first frame, so the look-up cannot wait for it.
  if (!weaponManager)
    if (engine::Engine* e = engine()) weaponManager = e->find_component<WeaponManager>(true);
  // Logged on each call that fails; callers then do nothing.
  if (!weaponManager) engine::log::error("The pickup " + object().name + " finds no weapon manager");
  return weaponManager;
}

void WeaponPickup::start() {
  if (!weaponManager)
    if (engine::Engine* e = engine()) weaponManager = e->find_component<WeaponManager>(true);
}

void WeaponPickup::set_color_full(Color8 colotr) {
  // Set before paint(), which reads chosen_color. A direct change to the field shows only after
  // another paint().
  chosen_color = to_color(colotr);
  paint();
}

void WeaponPickup::set_random_color() {
  engine::Engine* e = engine();
  if (!e) return;
  chosen_color = to_color(random_weapon_color(e->random()));
  paint();
}

void WeaponPickup::paint() { paint_parts(pickup_paint_parts(object()), chosen_color); }

void WeaponPickup::add_weapon_to_inventory(int slotnum) {
  // Passes this object along, so Save_Weapons can read its rounds and a later drop can show it
  // again.
  if (WeaponManager* m = manager()) m->Save_Weapons(weaponNameToEquip, &object(), slotnum);
}

void WeaponPickup::equipnewpikcup(int slotnum) {
  if (WeaponManager* m = manager()) m->change_weapon_new(slotnum);
}

void WeaponPickup::remap_refs(engine::RefRemap& r) { r(weaponManager); }

}  // namespace game
