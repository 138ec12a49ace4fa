#pragma once
// The player's carried items, kept in step with the kit's inventory grid.
//
// The list itself has no limit: an item needs an empty slot of the grid, so the inventory has
// room while one slot shows nothing. Items are never destroyed here: an item that leaves the
// inventory is either dropped back into the world in front of the camera or stays hidden.
//
// Log lines (only while `debug` is set): "Added item: <title>", "Free space found",
// "No free space found", "No item found", "Remove item: <title>".
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "kit/item_inventory.h"

namespace kit {
class InventoryGrid;
class PlayerVitals;
}  // namespace kit

namespace game {

class Item;
class WeaponManager;

class Inventory : public engine::Cloneable<Inventory>, public kit::ItemInventory {
 public:
  std::vector<Item*> characterItems;     // carried, in the order they were added
  kit::InventoryGrid* inventoryUI = nullptr;
  bool debug = true;
  std::vector<std::function<void()>> onAddItem;  // after every successful add
  kit::PlayerVitals* playerStats = nullptr;      // looked up when the scene starts when not set
  WeaponManager* weaponManager = nullptr;        // shows the use notices; looked up likewise

  // Adds the item when the grid has room: it joins the list and the grid, and its object leaves
  // the world (hidden). A full grid refuses it and nothing changes.
  void GiveItem(Item& item);
  bool CheckFreeSpace();
  // The carried item that is this very object, or null.
  Item* CheckForItem(const Item& item) const;
  // Whether an item with exactly this title is carried.
  bool CheckIfItemExist(std::string_view name) const;
  // The first carried item with exactly this title, or null.
  Item* first_titled(std::string_view name) const;
  // Removes the first item of that title, or this very item. With `destroy` false the object is
  // put 0.5 in front of the main camera and shown; with true it stays hidden.
  void RemoveItem(std::string_view name, bool destroy);
  void RemoveItem(Item& item, bool destroy);
  // As RemoveItem by title, but empties grid slot `slot` instead of the slot showing the item.
  void RemoveGrenadeItem(std::string_view name, bool destroy, int slot);
  // Removes this very item and empties grid slot `slot`; nothing is dropped or shown.
  void RemoveItembyID2(Item& item, int slot);
  // Uses the item by its id's rule: health (50, 200), satiety (51) and hydration (0) items are
  // spent and their "restored" notice shown unless the vital is already full (then the "full"
  // notice, and the item stays); the grenade (105) raises its use event, stays carried and the
  // window closes; any other item is spent. With `closeInventory` the window closes after the
  // health, food, drink and other rules.
  void UseItem(Item& item, bool closeInventory);

  // The kit's view of the inventory.
  std::vector<kit::InventoryItem*> carried_items() override;
  void remove_spent_item(kit::InventoryItem& item) override;
  void remove_thrown_grenade(int slot) override;
  void use_item(kit::InventoryItem& item) override;
  void remove_item_at(kit::InventoryItem& item, int slot) override;
  void drop_item_at(kit::InventoryItem& item, int slot) override;

  void start() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void log(std::string_view line) const;
  kit::PlayerVitals* vitals();
  WeaponManager* manager();
  // Drops or hides the found item, then takes it off the list.
  void take_out(Item& item, bool destroy);
  void spend(Item& item);
  void close_window();
};

}  // namespace game
