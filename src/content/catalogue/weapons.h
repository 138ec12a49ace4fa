#pragma once
// The weapon catalogue: the five weapons a player can carry in the two weapon slots, each as a
// pickup (lying in the world, offered in the store, restored from the save file) and as a held
// weapon in the first-person view, plus the knife and the grenade that are always held.
//
// A pickup's weaponNameToEquip, its held weapon's weaponName and the held weapon object's name
// are one string, the name the weapon file saves. The store sells entries 0 to 4.
#include <span>
#include <string_view>
#include <vector>

#include "kit/weapon.h"

namespace engine {
class SceneObject;
}
namespace game {
class WeaponPickup;
}

namespace content {

struct WeaponEntry {
  std::string_view name;         // held weapon and weaponNameToEquip
  std::string_view pickup_name;  // the pickup object's name (the painting table goes by it)
  kit::WeaponKind kind;
  int magazine_size;    // [Limit: >= 1]
  int ammo_item_id;     // the id of the ammunition boxes it takes (items.cpp)
  int pickup_rounds;    // rounds loaded in a pickup of it
  float fire_rate;      // [Units: s between shots]
  bool automatic;
  int min_damage;       // inclusive
  int max_damage;       // exclusive
  float reload_time;    // [Units: s]
};

std::span<const WeaponEntry> weapon_entries();
const WeaponEntry* find_weapon_entry(std::string_view name);

// A pickup under `parent` (active, tagged "Item", named entry.pickup_name) with its model.
game::WeaponPickup& build_weapon_pickup(engine::SceneObject& parent, const WeaponEntry& entry);
// Every entry's pickup, in catalogue order.
std::vector<game::WeaponPickup*> build_weapon_catalogue(engine::SceneObject& parent);

struct HeldWeapons {
  kit::Weapon* knife = nullptr;
  kit::Weapon* grenade = nullptr;
  std::vector<kit::Weapon*> weapons;  // catalogue order
};
// The held weapons under the weapon holder (the kit's sway object), all hidden: the knife, the
// five catalogue weapons and the grenade in hand.
HeldWeapons build_held_weapons(engine::SceneObject& holder);

// Makes the held weapons ready for play: their sounds (shots, reloads, swings, the throw) and
// the grenade's thrown body with its blast, kept as templates under `templates` (hide it).
void arm_held_weapons(const HeldWeapons& held, engine::SceneObject& templates);

}  // namespace content
