/*
 * Turns one table of weapon figures into pickups for the world and held weapons for the
 * first-person view. The two sides meet in the entry's name: a pickup stores it as the weapon to
 * equip, and the held weapon carries it as weaponName. build_held_weapons() creates hidden weapons
 * with their figures but without sound; arm_held_weapons() then takes its result and adds the
 * audio and the grenade's templates. The knife and the grenade are not in the table and get their
 * figures in code.
 */
#include "content/catalogue/weapons.h"

#include <array>
#include <string>

#include "content/catalogue/icons.h"
#include "content/catalogue/models.h"
#include "content/catalogue/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_pickup.h"
#include "kit/explosion_effect.h"
#include "kit/grenade.h"

namespace content {

namespace {

using kit::WeaponKind;

// Row order is the catalogue order, so moving a row changes what an index refers to. With the
// maximum exclusive, the SCAR's 28 and 38 mean 28 to 37, and the Bat's 45 and 46 leave only 45.
constexpr std::array<WeaponEntry, 5> kWeapons{{
    {"AR15", "AR15 item pickup", WeaponKind::firearm, 30, 1, 30, 0.1f, true, 20, 30, 2.0f},
    {"SCAR", "SCAR pickup", WeaponKind::firearm, 20, 2, 20, 0.13f, true, 28, 38, 2.2f},
    {"Bat", "Bat", WeaponKind::melee, 1, 0, 0, 0.6f, false, 45, 46, 0},
    {"Glock", "Glock pickup", WeaponKind::firearm, 17, 3, 17, 0.2f, false, 15, 22, 1.4f},
    {"M82A1", "M82A1 pickup", WeaponKind::firearm, 10, 4, 10, 1.1f, false, 90, 120, 3.0f},
}};

kit::Weapon& held(engine::SceneObject& holder, std::string name, WeaponKind kind) {
  // The name is copied here and moved away further down, so the later lines read w.weaponName
  // instead. build_held_model() picks its model by this object's name.
  engine::SceneObject& obj = holder.create_child(name);
  obj.set_active(false);
  auto& w = obj.add_component<kit::Weapon>();
  w.weaponName = std::move(name);
  w.kind = kind;
  w.settings.icon = weapon_icon(w.weaponName);
  build_held_model(obj);
  return w;
}

// Each gun its own report, by how heavy it is.
engine::sfx::Gun gun_of(std::string_view name) {
  if (name == "Glock") return engine::sfx::Gun::pistol;
  if (name == "SCAR") return engine::sfx::Gun::battle_rifle;
  if (name == "M82A1") return engine::sfx::Gun::sniper;
  // The AR15 lands here, as does any name not listed above.
  return engine::sfx::Gun::rifle;
}

void give_sounds(kit::Weapon& w) {
  auto& audio = w.object().add_component<engine::AudioSource>();
  w.audio = &audio;
  switch (w.kind) {
    case WeaponKind::firearm:
      w.fire_sound = engine::sfx::shot(gun_of(w.weaponName));
      w.reload_sound = engine::sfx::reload();
      w.empty_sound = engine::sfx::dry_fire();
      break;
    case WeaponKind::melee:
      w.fire_sound = sounds::swing();
      // The knife takes the blade sound, and so would any further melee weapon not named "Bat".
      w.hit_sound = w.weaponName == "Bat" ? engine::sfx::blunt_hit() : engine::sfx::blade_hit();
      break;
    case WeaponKind::grenade: w.fire_sound = sounds::toss(); break;
  }
}

// What a grenade leaves: its effect, which lights the fire, sparks, thrown dirt, smoke and glow
// of the world's effects (one explosion, drawn as sprites), with the bang on its own source.
// No solids of its own: a hard-edged sphere beside the soft fire read as a second blast.
engine::SceneObject& build_blast(engine::SceneObject& templates) {
  engine::SceneObject& blast = templates.create_child("GrenadeBlast");
  auto& effect = blast.add_component<kit::ExplosionEffect>();
  effect.fireball_radius = 5;
  auto& audio = blast.add_component<engine::AudioSource>();
  audio.spatial_blend = 0.7f;
  audio.min_distance = 6;
  audio.max_distance = 160;
  return blast;
}

}  // namespace

std::span<const WeaponEntry> weapon_entries() { return kWeapons; }

// Matches the held weapon's name, not the pickup's: "SCAR" is found, "SCAR pickup" gives null. The
// pointer leads into the static table, so it stays valid and must not be freed.
const WeaponEntry* find_weapon_entry(std::string_view name) {
  for (const WeaponEntry& e : kWeapons)
    if (e.name == name) return &e;
  return nullptr;
}

game::WeaponPickup& build_weapon_pickup(engine::SceneObject& parent, const WeaponEntry& entry) {
  engine::SceneObject& obj = parent.create_child(std::string(entry.pickup_name));
  obj.tag = "Item";
  // Needs the object's name, set at creation, to choose the model; the grab box after it needs the
  // finished model to measure.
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
    // Melee weapons take a single figure, the lower bound, so the Bat gets 45.
    if (e.kind == WeaponKind::melee) w.melee_damage = e.min_damage;
    out.weapons.push_back(&w);
  }
  kit::Weapon& grenade = held(holder, "Grenade", WeaponKind::grenade);
  grenade.fire_rate = 1.0f;
  out.grenade = &grenade;
  return out;
}

void arm_held_weapons(const HeldWeapons& held, engine::SceneObject& templates) {
  if (held.knife) give_sounds(*held.knife);
  for (kit::Weapon* w : held.weapons)
    if (w) give_sounds(*w);
  // Null entries are tolerated throughout; without a grenade, no templates are created.
  if (!held.grenade) return;
  kit::Weapon& hand = *held.grenade;
  give_sounds(hand);
  hand.ammo_item_id = game::kGrenadeId;  // the heads-up line counts the grenades carried
  hand.throw_speed = 12;

  // The thrown body: the grenade's model on a small ball that rolls to a stop, fuse lit.
  engine::SceneObject& body = templates.create_child("ThrownGrenade");
  build_item_model(body, game::kGrenadeTitle);
  auto& ball = body.add_component<engine::SphereCollider>();
  // The ball spans y = -0.01 to 0.11, close to the model's 0 to 0.115, so the grenade rests about
  // where it appears to.
  ball.center = {0, 0.05f, 0};
  ball.radius = 0.06f;
  auto& rb = body.add_component<engine::Rigidbody>();
  rb.mass = 0.4f;
  rb.drag = 0.5f;  // it comes to rest within a few metres of where it lands
  rb.angular_drag = 0.6f;
  body.add_component<engine::AudioSource>();  // the toss
  auto& fuse = body.add_component<kit::Grenade>();
  fuse.fuse_time = 3;
  fuse.damage_radius = 6;
  fuse.damage = 150;
  // The blast is a sibling of the thrown body under `templates`, not its child, so the two
  // templates do not depend on each other in the hierarchy.
  fuse.explosion_template = &build_blast(templates);
  fuse.explosion_sound = sounds::explosion();
  hand.grenade_template = &body;
}

}  // namespace content
