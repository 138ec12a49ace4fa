#pragma once
// The game's item inventory as the kit sees it, and the loadout hooks the kit calls. The game's
// inventory, weapon manager and save component implement these; the kit finds them in the
// scene when it starts (or content sets the fields that point at them).
#include <vector>

#include "kit/inventory_item.h"

namespace kit {

class ItemInventory {
 public:
  virtual ~ItemInventory() = default;
  // Every carried item, in the order it was added. The pointers are valid until the next
  // change of the inventory.
  virtual std::vector<InventoryItem*> carried_items() = 0;
  // Calls `visit` for every carried item, in order, for readers that run every frame (the
  // weapons' ammunition line). The default walks a copy of carried_items(); an inventory that
  // keeps its own list overrides it to walk that list without allocating.
  virtual void visit_carried(void (*visit)(InventoryItem& item, void* context), void* context) {
    for (InventoryItem* item : carried_items()) visit(*item, context);
  }
  // An ammunition item a reload has emptied: it leaves the inventory and stays hidden.
  virtual void remove_spent_item(InventoryItem& item) = 0;
  // The grenade held in hand was thrown: the first item titled "Grenade" leaves the inventory
  // and grid slot `slot` is emptied.
  virtual void remove_thrown_grenade(int slot) = 0;
  // The interaction panel's use action (never closes the window by itself).
  virtual void use_item(InventoryItem& item) = 0;
  // The interaction panel's remove actions: the very item leaves the list and grid slot `slot`
  // is emptied, without dropping anything into the world.
  virtual void remove_item_at(InventoryItem& item, int slot) = 0;
  // The interaction panel's drop: as remove_item_at, and the item's object comes back into the
  // world in front of the player.
  virtual void drop_item_at(InventoryItem& item, int slot) = 0;
};

class LoadoutHooks {
 public:
  virtual ~LoadoutHooks() = default;
  // The scene is the hub: weapons are kept, not held.
  virtual bool in_hub() const = 0;
  // The grenade weapon is in the player's hand.
  virtual bool grenade_showing() const = 0;
  // The grenade in hand goes away without a throw and the melee weapon is taken.
  virtual void put_grenade_away() = 0;
  // A grenade was thrown: the weapon that was in hand before comes back.
  virtual void grenade_thrown() = 0;
};

class ProfileSaver {
 public:
  virtual ~ProfileSaver() = default;
  // Writes the profile with the current loadout and inventory.
  virtual void save_inventory() = 0;
};

}  // namespace kit
