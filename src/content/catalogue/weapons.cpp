#include "content/catalogue/weapons.h"

#include <array>
#include <string>

#include "content/catalogue/icons.h"
#include "content/catalogue/models.h"
#include "engine/core/scene_object.h"
#include "game/loadout/weapon_pickup.h"

namespace content {

namespace {

using kit::WeaponKind;

constexpr std::array<WeaponEntry, 5> kWeapons{{
    {"AR15", "AR15 item pickup", WeaponKind::firearm, 30, 1, 30, 0.1f, true, 20, 30, 2.0f},
    {"SCAR", "SCAR pickup", WeaponKind::firearm, 20, 2, 20, 0.13f, true, 28, 38, 2.2f},
    {"Bat", "Bat", WeaponKind::melee, 1, 0, 0, 0.6f, false, 45, 46, 0},
    {"Glock", "Glock pickup", WeaponKind::firearm, 17, 3, 17, 0.2f, false, 15, 22, 1.4f},
    {"M82A1", "M82A1 pickup", WeaponKind::firearm, 10, 4, 10, 1.1f, false, 90, 120, 3.0f},
}};

kit::Weapon& held(engine::SceneObject& holder, std::string name, WeaponKind kind) {
  engine::SceneObject& obj = holder.create_child(name);
  obj.set_active(false);
  auto& w = obj.add_component<kit::Weapon>();
  w.weaponName = std::move(name);
  w.kind = kind;
  w.settings.icon = weapon_icon(w.weaponName);
  build_held_model(obj);
  return w;
}

}  // namespace

std::span<const WeaponEntry> weapon_entries() { return kWeapons; }

const WeaponEntry* find_weapon_entry(std::string_view name) {
  for (const WeaponEntry& e : kWeapons)
    if (e.name == name) return &e;
  return nullptr;
}

game::WeaponPickup& build_weapon_pickup(engine::SceneObject& parent, const WeaponEntry& entry) {
  engine::SceneObject& obj = parent.create_child(std::string(entry.pickup_name));
  obj.tag = "Item";
  build_pickup_model(obj);
  add_grab_box(obj);
  auto& pickup = obj.add_component<game::WeaponPickup>();
  pickup.weaponNameToEquip = entry.name;
  pickup.ammoInWeaponCount = entry.pickup_rounds;
  pickup.icon = weapon_icon(entry.name);
  return pickup;
}

std::vector<game::WeaponPickup*> build_weapon_catalogue(engine::SceneObject& parent) {
  std::vector<game::WeaponPickup*> out;
  for (const WeaponEntry& e : kWeapons) out.push_back(&build_weapon_pickup(parent, e));
  return out;
}

HeldWeapons build_held_weapons(engine::SceneObject& holder) {
  HeldWeapons out;
  kit::Weapon& knife = held(holder, "Knife", WeaponKind::melee);
  knife.melee_damage = 30;
  knife.fire_rate = 0.45f;
  out.knife = &knife;
  for (const WeaponEntry& e : kWeapons) {
    kit::Weapon& w = held(holder, std::string(e.name), e.kind);
    w.magazine_size = e.magazine_size;
    w.ammo_item_id = e.ammo_item_id;
    w.fire_rate = e.fire_rate;
    w.automatic = e.automatic;
    w.min_damage = e.min_damage;
    w.max_damage = e.max_damage;
    w.reload_time = e.reload_time;
    if (e.kind == WeaponKind::melee) w.melee_damage = e.min_damage;
    out.weapons.push_back(&w);
  }
  kit::Weapon& grenade = held(holder, "Grenade", WeaponKind::grenade);
  grenade.fire_rate = 1.0f;
  out.grenade = &grenade;
  return out;
}

}  // namespace content
