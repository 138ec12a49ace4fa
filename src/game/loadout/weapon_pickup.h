#pragma once
// A weapon lying in the world or offered in the store: its name, its loaded rounds and its
// colour. It paints its own model (see weapon_paint.h) and hands the weapon to the weapon manager.
//
// A copy of a pickup made at run time must keep the name of the object it copies: the painting
// table goes by that name.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/texture.h"
#include "game/loadout/weapon_colors.h"

namespace game {

class WeaponManager;

class WeaponPickup : public engine::Cloneable<WeaponPickup> {
 public:
  WeaponManager* weaponManager = nullptr;  // the scene's, looked up when not set
  int ammoInWeaponCount = 0;               // rounds loaded in this weapon [Limit: >= 0]
  // The weapon's name: the name of a held weapon of the weapon manager, and the name written to
  // and matched in the save file.
  std::string weaponNameToEquip;
  engine::ui::SpriteRef icon;  // picture for the store and the slot views
  engine::Color chosen_color{1, 1, 1, 1};

  void set_ammo(int ammo_get) { ammoInWeaponCount = ammo_get; }
  // Takes the 8-bit colour as 0..1 floats, then paints.
  void set_color_full(Color8 colotr);
  // Draws a colour from the weapon colour table, then paints.
  void set_random_color();
  // Stores the weapon in weapon slot `slotnum` (1 or 2) with this pickup as its drop object.
  void add_weapon_to_inventory(int slotnum);
  // Takes the weapon of slot `slotnum` in hand.
  void equipnewpikcup(int slotnum);
  engine::SceneObject& get_gameobject() { return object(); }

  // Paints the model's colourable parts in chosen_color.
  void paint();

  void start() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  WeaponManager* manager();
};

}  // namespace game
