/*
 * Holds the fixed table of items and builds scene objects from its rows. Each row becomes a tagged
 * child of the given parent, with a model, a grab box and an Item component, plus an effect or a
 * grenade component where the row calls for one. The title also selects the model and the icon, so
 * its spelling has to agree with the names those drawings are chosen by.
 */
#include "content/catalogue/items.h"

#include <array>
#include <string>

#include "content/catalogue/icons.h"
#include "content/catalogue/models.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "game/loadout/grenade_hand_over.h"

namespace content {

namespace {

using Effect = game::ConsumeEvents::ConsumableEvents;
using game::ItemType;

// Ammunition ids: each firearm takes the boxes whose id equals its ammunition id (weapons.cpp).
constexpr std::array<ItemEntry, 10> kItems{{
    {game::kDrinkId, "Water Bottle", "Clean water in a dented bottle. Drink up: +25 hydration.", ItemType::consumable, 0,
     true, Effect::addHydratation, 25},
    {game::kFoodId, "Canned Beans", "Cold, salty and still the best meal in town. +30 satiety.", ItemType::consumable, 0,
     true, Effect::addSatiety, 30},
    {game::kMedicalKitId, "First Aid Kit", "Gauze, antiseptic and a steady hand. Restores 50 health.",
     ItemType::consumable, 0, true, Effect::addHealth, 50},
    {game::kBandageId, "Bandages", "Wrap it tight and keep moving. Restores 20 health.", ItemType::consumable, 0, true,
     Effect::addHealth, 20},
    {game::kGrenadeId, "Grenade", "Pull the pin, count to three, and make some room.", ItemType::consumable, 0, false,
     Effect::addHealth, 0},
    {1, "5.56mm Rounds", "A box of thirty 5.56mm rounds for the AR15.", ItemType::ammo, 30, false, Effect::addHealth, 0},
    {3, "9mm Rounds", "Seventeen 9mm rounds: one full Glock magazine.", ItemType::ammo, 17, false, Effect::addHealth, 0},
    {2, "7.62mm Rounds", "Twenty heavy 7.62mm rounds for the SCAR.", ItemType::ammo, 20, false, Effect::addHealth, 0},
    {game::kDrinkId, "Energy Drink", "Sugar, caffeine and questionable chemistry. +40 hydration.", ItemType::consumable,
     0, true, Effect::addHydratation, 40},
    {4, ".50 BMG Rounds", "Ten .50 calibre rounds for the M82A1. Make each one count.", ItemType::ammo, 10, false,
     Effect::addHealth, 0},
}};

}  // namespace

// The table is static, so this span and the pointers from find_item_entry stay valid for the whole
// run.
std::span<const ItemEntry> item_entries() { return kItems; }

// Looks up by exact title because ids repeat: the Water Bottle and the Energy Drink share
// kDrinkId. Gives null when no title matches.
const ItemEntry* find_item_entry(std::string_view title) {
  for (const ItemEntry& e : kItems)
    if (e.title == title) return &e;
  return nullptr;
}

game::Item& build_item(engine::SceneObject& parent, const ItemEntry& entry) {
  engine::SceneObject& obj = parent.create_child(std::string(entry.title));
  obj.tag = "Item";
  build_item_model(obj, entry.title);
  add_grab_box(obj);
  auto& item = obj.add_component<game::Item>(entry.id, std::string(entry.title), std::string(entry.description), entry.type);
  item.icon = item_icon(entry.title);
  item.ammo = entry.ammo;
  // Rows without an effect still hold addHealth with 0 points, so the flag must be asked first;
  // going by the effect field alone would give the grenade and the ammunition a healing component.
  if (entry.has_effect) {
    auto& effect = obj.add_component<game::ConsumeEvents>();
    effect.m_Event = entry.effect;
    effect.pointsToAdd = entry.points;
    switch (entry.effect) {
      case Effect::addHealth: effect.useSound = engine::sfx::heal(); break;
      case Effect::addSatiety: effect.useSound = engine::sfx::eat(); break;
      case Effect::addHydratation: effect.useSound = engine::sfx::drink(); break;
    }
  }
  if (entry.id == game::kGrenadeId) obj.add_component<game::GrenadeHandOver>();
  return item;
}

// Keeps the table's order, so element i belongs to item_entries()[i]. The pointers do not own the
// items and are good only while the objects built under parent exist.
std::vector<game::Item*> build_item_catalogue(engine::SceneObject& parent) {
  std::vector<game::Item*> out;
  for (const ItemEntry& e : kItems) out.push_back(&build_item(parent, e));
  return out;
}

}  // namespace content
