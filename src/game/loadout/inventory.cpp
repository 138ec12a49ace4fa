/*
 * Keeps the list of carried items and the grid's slots changing together, and decides what using
 * an item does. GiveItem adds to both; most removals go through take_out, which deals with the
 * world object and the list, after which the caller clears the grid slot. UseItem maps the item's
 * id to a vital, a hand-over or plain spending. The kit's overrides cast its items to Item, ignore
 * those of another type and forward to the same methods.
 */
#include "game/loadout/inventory.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"
#include "game/loadout/drop_point.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_manager.h"
#include "kit/inventory_grid.h"
#include "kit/shared_state.h"
#include "kit/vitals.h"

namespace game {

namespace {

// What a consumable can restore. A new value needs a case in both notice_of and value_of, which
// otherwise fall through to 0.
enum class Vital { health, satiety, hydration };

// Notice numbers of the weapon manager: 0 health, 1 hunger, 2 hydration.
int notice_of(Vital v) {
  switch (v) {
    case Vital::health: return 0;
    case Vital::satiety: return 1;
    case Vital::hydration: return 2;
  }
  return 0;
}

int value_of(const kit::PlayerVitals& p, Vital v) {
  switch (v) {
    case Vital::health: return p.health;
    case Vital::satiety: return p.satiety;
    case Vital::hydration: return p.hydratation;
  }
  return 0;
}

}  // namespace

void Inventory::start() {
  vitals();
  manager();
}

void Inventory::log(std::string_view line) const {
  if (debug) engine::log::info(line);
}

// Looked up on demand and then kept, so vitals that were not there at start are still found later.
// Callers must handle null.
kit::PlayerVitals* Inventory::vitals() {
  if (!playerStats)
    if (engine::Engine* e = engine()) playerStats = e->find_component<kit::PlayerVitals>(true);
  return playerStats;
}

WeaponManager* Inventory::manager() {
  if (!weaponManager)
    if (engine::Engine* e = engine()) weaponManager = e->find_component<WeaponManager>(true);
  return weaponManager;
}

// Both failures return false, but a missing grid is logged as an error even with debug off.
bool Inventory::CheckFreeSpace() {
  if (inventoryUI && inventoryUI->has_free_slot()) {
    log("Free space found");
    return true;
  }
  if (!inventoryUI) engine::log::error("The inventory has no grid to put items in");
  log("No free space found");
  return false;
}

void Inventory::GiveItem(Item& item) {
  if (!CheckFreeSpace()) return;
  // The grid goes first: until it accepts the item, neither the list nor the object has been
  // touched, so a refusal needs no undoing.
  if (!inventoryUI->add_item(item)) return;  // the grid checked again and had no slot after all
  characterItems.push_back(&item);
  item.object().set_active(false);
  log("Added item: " + item.title);
  // Raised last, so listeners find the item already listed, shown in the grid and hidden from the
  // world.
  item.onPickupEvent.invoke();
  // Iterates over a copy, so a listener may add to or clear onAddItem without invalidating the
  // loop.
  for (const auto& listener : std::vector(onAddItem))
    if (listener) listener();
}

Item* Inventory::CheckForItem(const Item& item) const {
  auto it = std::find(characterItems.begin(), characterItems.end(), &item);
  return it == characterItems.end() ? nullptr : *it;
}

Item* Inventory::first_titled(std::string_view name) const {
  auto it = std::find_if(characterItems.begin(), characterItems.end(), [&](const Item* i) { return i->title == name; });
  return it == characterItems.end() ? nullptr : *it;
}

bool Inventory::CheckIfItemExist(std::string_view name) const { return first_titled(name) != nullptr; }

// The item must be on the list: erasing the end iterator is undefined, so callers look it up
// first. With destroy set the object is left as it is, which after GiveItem means hidden. Clearing
// the grid slot is the caller's part.
void Inventory::take_out(Item& item, bool destroy) {
  // An object already due for destruction is not moved or shown again, but it still leaves the
  // list.
  if (!destroy && !item.object().destroy_pending()) {
    engine::Engine* e = engine();
    if (auto at = e ? drop_point(*e) : std::nullopt) {
      item.object().transform().set_position(*at);
    } else {
      // Without a camera the item comes back where it was picked up.
      engine::log::warning("No main camera to drop " + item.title + " in front of");
    }
    item.object().set_active(true);
  }
  log("Remove item: " + item.title);
  characterItems.erase(std::find(characterItems.begin(), characterItems.end(), &item));
}

void Inventory::RemoveItem(std::string_view name, bool destroy) {
  Item* item = first_titled(name);
  if (!item) return log("No item found");
  take_out(*item, destroy);
  // The item is still valid here, since take_out only unlists it.
  if (inventoryUI) inventoryUI->remove_item(*item);
}

void Inventory::RemoveItem(Item& item, bool destroy) {
  if (!CheckForItem(item)) return log("No item found");
  take_out(item, destroy);
  if (inventoryUI) inventoryUI->remove_item(item);
}

// The slot is not compared with the item found; the caller must pass the one showing the first
// item of that title.
void Inventory::RemoveGrenadeItem(std::string_view name, bool destroy, int slot) {
  Item* item = first_titled(name);
  if (!item) return log("No item found");
  take_out(*item, destroy);
  if (inventoryUI) inventoryUI->remove_item_at(slot);
}

// Goes around take_out, so the object is neither moved nor shown and no removal line is logged.
void Inventory::RemoveItembyID2(Item& item, int slot) {
  if (!CheckForItem(item)) return log("No item found");
  characterItems.erase(std::find(characterItems.begin(), characterItems.end(), &item));
  if (inventoryUI) inventoryUI->remove_item_at(slot);
}

// The event comes before the removal, so listeners still find the item carried. If one of them
// removes it, the lookup in RemoveItem fails and nothing is erased twice.
void Inventory::spend(Item& item) {
  item.onUseEvent.invoke();
  RemoveItem(item, true);
}

void Inventory::close_window() {
  if (engine::Engine* e = engine()) kit::shared(*e).show_inventory = false;
}

// The vital is read before anything is spent. Food (51) at satiety 100 stays and shows full notice
// 1; at satiety 99 it is spent and shows used notice 1.
void Inventory::UseItem(Item& item, bool closeInventory) {
  Vital vital;
  switch (item.id) {
    case kDrinkId: vital = Vital::hydration; break;
    case kMedicalKitId:
    case kBandageId: vital = Vital::health; break;
    case kFoodId: vital = Vital::satiety; break;
    case kGrenadeId:
      // The grenade goes to the hand and stays listed until it is thrown.
      item.onUseEvent.invoke();
      close_window();
      return;
    // No vital is consulted here, so such an item is used up on every use.
    default:
      spend(item);
      if (closeInventory) close_window();
      return;
  }

  kit::PlayerVitals* p = vitals();
  if (!p) {
    // Whether the vital is full cannot be told; keeping the item loses nothing.
    engine::log::error("No player vitals to use " + item.title + " on");
  } else if (value_of(*p, vital) >= 100) {
    if (WeaponManager* m = manager()) m->show_statsfull(notice_of(vital));
  } else {
    spend(item);
    if (WeaponManager* m = manager()) m->item_usedtext(notice_of(vital));
  }
  // Reached whether the item was spent or kept, so a refused use closes the window too.
  if (closeInventory) close_window();
}

// Builds a new vector of base pointers; changing it does not alter the carried list, though the
// items are the same objects.
std::vector<kit::InventoryItem*> Inventory::carried_items() {
  return {characterItems.begin(), characterItems.end()};
}

void Inventory::remove_spent_item(kit::InventoryItem& item) {
  if (auto* i = dynamic_cast<Item*>(&item)) RemoveItem(*i, true);
}

void Inventory::remove_thrown_grenade(int slot) {
  // The grenade in hand is the one in its recorded slot when that slot still shows a carried
  // grenade: taking the first of the title instead would leave the slot showing an item no
  // longer carried when several are. Without such a slot the first grenade goes with its own slot.
  kit::InventorySlot* view = inventoryUI ? inventoryUI->slot(slot) : nullptr;
  auto* shown = view ? dynamic_cast<Item*>(view->item) : nullptr;
  // With grenades in slots 2 and 5 and slot 5 recorded, the one in slot 5 leaves both list and
  // grid, and slot 2 still shows a carried item.
  if (shown && shown->title == kGrenadeTitle && CheckForItem(*shown)) {
    take_out(*shown, true);
    inventoryUI->remove_item_at(slot);
    return;
  }
  RemoveItem(kGrenadeTitle, true);
}

void Inventory::use_item(kit::InventoryItem& item) {
  if (auto* i = dynamic_cast<Item*>(&item)) UseItem(*i, false);
}

void Inventory::remove_item_at(kit::InventoryItem& item, int slot) {
  if (auto* i = dynamic_cast<Item*>(&item)) RemoveItembyID2(*i, slot);
}

void Inventory::drop_item_at(kit::InventoryItem& item, int slot) {
  auto* i = dynamic_cast<Item*>(&item);
  if (!i) return;
  // Checked up front because take_out requires a listed item.
  if (!CheckForItem(*i)) return log("No item found");
  take_out(*i, false);
  if (inventoryUI) inventoryUI->remove_item_at(slot);
}

void Inventory::remap_refs(engine::RefRemap& r) {
  r(characterItems);
  r(inventoryUI);
  r(playerStats);
  r(weaponManager);
}

}  // namespace game
