#pragma once
// The item catalogue: every item the game knows, in the order the save component's `all_items`
// lists them. The store sells entries 0 to 7; missions scatter any of them. Titles are the save
// file's keys and must stay as they are once players have saved them.
#include <span>
#include <string_view>
#include <vector>

#include "game/loadout/consume_events.h"
#include "game/loadout/item.h"

namespace engine {
class SceneObject;
}

namespace content {

struct ItemEntry {
  int id;
  std::string_view title;
  std::string_view description;
  game::ItemType type;
  int ammo;  // rounds of an ammunition box; 0 otherwise
  // The effect of a consumable (none for the grenade and for ammunition).
  bool has_effect;
  game::ConsumeEvents::ConsumableEvents effect;
  int points;
};

std::span<const ItemEntry> item_entries();
// The entry with this title, or null.
const ItemEntry* find_item_entry(std::string_view title);

// One item object under `parent`, named after its title and tagged "Item", with its model, its
// icon and, for consumables, its effect. It is active; hide `parent` to keep a catalogue out of
// the world (copies made from it are then active and take effect at once).
game::Item& build_item(engine::SceneObject& parent, const ItemEntry& entry);
// Every entry, in catalogue order.
std::vector<game::Item*> build_item_catalogue(engine::SceneObject& parent);

}  // namespace content
