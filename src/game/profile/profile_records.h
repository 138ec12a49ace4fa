#pragma once
// The three records of the profile, each saved as one JSON object in its own file of the data
// folder. Member order is the key order in the file; the key names, spellings included, are the
// save format and must not change.
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "engine/persist/json_record.h"

namespace game {

// A number out of range in a field the game reads back is brought into range (with a warning);
// in a field it only writes, it is ignored: neither costs the player the profile.
inline constexpr engine::FieldUse kUsed = engine::FieldUse::clamped;
inline constexpr engine::FieldUse kUnused = engine::FieldUse::ignored;

// File names, appended directly to the data folder's path (they begin with "/").
inline constexpr std::string_view kPlayerFileName = "/Menu_playerData";
inline constexpr std::string_view kWeaponFileName = "/Menu_weaponData";
inline constexpr std::string_view kInventoryFileName = "/Menu_inventoryData";

// The profile. Only money, rank and expn carry the player's progress: the vitals part is written
// with the same constants every time (a scene always starts with full vitals), and loading reads
// only health, hydratation and satiety of it.
struct PlayerStatsData {
  int health = 100;
  bool useConsumeSystem = true;
  int hydratation = 100;
  float hydratationSubstractionRate = 3;
  int thirstDamage = 1;
  float hydratationTimer = 0;
  int satiety = 100;
  float satietySubstractionRate = 5;
  int hungerDamage = 1;
  float satietyTimer = 0;
  engine::Vec3 playerPosition{0, 0, 0};
  engine::Quat playerRotation{0.0f, 0.0f, 0.0f, 0.0f};  // all four zero, not the identity
  engine::Quat camRotation{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec2 targetDirection{0, 0};
  engine::Vec2 mouseAbsolute{0, 0};
  engine::Vec2 smoothMouse{0, 0};
  int money = 0;
  int rank = 1;
  int expn = 0;

  static constexpr auto fields() {
    using R = PlayerStatsData;
    return std::tuple{
        engine::field("health", &R::health, kUsed),
        engine::field("useConsumeSystem", &R::useConsumeSystem, kUnused),
        engine::field("hydratation", &R::hydratation, kUsed),
        engine::field("hydratationSubstractionRate", &R::hydratationSubstractionRate, kUnused),
        engine::field("thirstDamage", &R::thirstDamage, kUnused),
        engine::field("hydratationTimer", &R::hydratationTimer, kUnused),
        engine::field("satiety", &R::satiety, kUsed),
        engine::field("satietySubstractionRate", &R::satietySubstractionRate, kUnused),
        engine::field("hungerDamage", &R::hungerDamage, kUnused),
        engine::field("satietyTimer", &R::satietyTimer, kUnused),
        engine::field("playerPosition", &R::playerPosition, kUnused),
        engine::field("playerRotation", &R::playerRotation, kUnused),
        engine::field("camRotation", &R::camRotation, kUnused),
        engine::field("targetDirection", &R::targetDirection, kUnused),
        engine::field("mouseAbsolute", &R::mouseAbsolute, kUnused),
        engine::field("smoothMouse", &R::smoothMouse, kUnused),
        engine::field("money", &R::money, kUsed),
        engine::field("rank", &R::rank, kUsed),
        engine::field("expn", &R::expn, kUsed),
    };
  }
};

// The colour saved for an empty weapon slot: the warm white (255, 255, 225), blue 225 not 255.
inline const engine::Color kEmptySlotColor = engine::Color::from_bytes(255, 255, 225, 255);

// The two weapon slots. A weapon is saved by name (its pickup's weapon name, which is also the
// held weapon's object name); an empty slot has an empty name, 0 rounds and kEmptySlotColor.
struct WeaponManagerData {
  std::string primaryWeaponString;
  std::string secondaryWeaponString;
  int primaryWeaponAmmo = 0;
  int secondaryWeaponAmmo = 0;
  engine::Color primaryColor = kEmptySlotColor;
  engine::Color secondaryColor = kEmptySlotColor;
  int activeSlot = 0;  // written for the record; loading does not use it

  static constexpr auto fields() {
    using R = WeaponManagerData;
    return std::tuple{
        engine::field("primaryWeaponString", &R::primaryWeaponString),
        engine::field("secondaryWeaponString", &R::secondaryWeaponString),
        engine::field("primaryWeaponAmmo", &R::primaryWeaponAmmo, kUsed),
        engine::field("secondaryWeaponAmmo", &R::secondaryWeaponAmmo, kUsed),
        engine::field("primaryColor", &R::primaryColor, kUsed),
        engine::field("secondaryColor", &R::secondaryColor, kUsed),
        engine::field("activeSlot", &R::activeSlot, kUnused),
    };
  }
};

// The carried items by title, in carried order: every item that is not ammunition in itemNames;
// ammunition in ammoNames with its rounds at the same index of ammoCount.
struct InventoryData {
  std::vector<std::string> itemNames;
  std::vector<std::string> ammoNames;
  std::vector<int> ammoCount;

  static constexpr auto fields() {
    using R = InventoryData;
    return std::tuple{
        engine::field("itemNames", &R::itemNames),
        engine::field("ammoNames", &R::ammoNames),
        engine::field("ammoCount", &R::ammoCount, kUsed),
    };
  }
};

}  // namespace game
