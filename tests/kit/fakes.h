/*
 * Components that implement the kit's interfaces with plain public fields and logs. A test sets
 * the fields, lets the kit act through the interface, then compares the log. Inventory and loadout
 * calls are kept as strings in the order they came, while damage and recoil are kept as values.
 * The inventory fake also takes removed items out of its list, so later queries see the change.
 */
#pragma once
// Stand-ins for the game's items, inventory and loadout, so the kit's behaviour can be checked
// on its own.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "kit/damageable.h"
#include "kit/item_inventory.h"
#include "kit/recoil_receiver.h"

namespace kit_testing {

class FakeItem : public engine::Cloneable<FakeItem>, public kit::InventoryItem {
 public:
  int id = 0;
  std::string title;
  kit::ItemKind kind = kit::ItemKind::none;
  int ammo = 0;

  int item_id() const override { return id; }
  // The view points into title, so it holds until title is changed or the item is destroyed.
  std::string_view item_title() const override { return title; }
  std::string_view item_description() const override { return ""; }
  kit::ItemKind item_kind() const override { return kind; }
  int item_ammo() const override { return ammo; }
  void set_item_ammo(int rounds) override { ammo = rounds; }
  engine::ui::SpriteRef item_icon() const override { return nullptr; }
  engine::SceneObject& item_object() override { return object(); }
};

class FakeInventory : public engine::Cloneable<FakeInventory>, public kit::ItemInventory {
 public:
  // Pointers to components that belong to their scene objects; erasing an entry here does not
  // destroy the item.
  std::vector<FakeItem*> items;
  std::vector<std::string> calls;  // what the kit asked, in order

  // Builds a new vector with each pointer converted to its interface type, so a caller may remove
  // items while walking the result.
  std::vector<kit::InventoryItem*> carried_items() override { return {items.begin(), items.end()}; }
  void remove_spent_item(kit::InventoryItem& item) override {
    calls.push_back("spent " + std::string(item.item_title()));
    erase(item);
  }
  // Logged without touching items, as is use_item; a test that needs the item gone has to remove
  // it itself.
  void remove_thrown_grenade(int slot) override { calls.push_back("grenade " + std::to_string(slot)); }
  void use_item(kit::InventoryItem& item) override { calls.push_back("use " + std::string(item.item_title())); }
  void remove_item_at(kit::InventoryItem& item, int slot) override {
    calls.push_back("remove " + std::string(item.item_title()) + " " + std::to_string(slot));
    erase(item);
  }
  void drop_item_at(kit::InventoryItem& item, int slot) override {
    calls.push_back("drop " + std::string(item.item_title()) + " " + std::to_string(slot));
    erase(item);
  }

 private:
  // Compares addresses and not ids or titles, so two items with equal data stay distinct. An item
  // that is not in the list leaves it unchanged.
  void erase(kit::InventoryItem& item) {
    items.erase(std::remove_if(items.begin(), items.end(), [&](FakeItem* i) { return i == &item; }), items.end());
  }
};

class FakeLoadout : public engine::Cloneable<FakeLoadout>, public kit::LoadoutHooks, public kit::ProfileSaver {
 public:
  bool hub = false;
  bool grenade_in_hand = false;
  // Shared by the loadout hooks and the profile saver, so a test can check the order between
  // putting a grenade away and saving.
  std::vector<std::string> calls;

  bool in_hub() const override { return hub; }
  bool grenade_showing() const override { return grenade_in_hand; }
  void put_grenade_away() override {
    // Cleared as a real change of hands would be, so grenade_showing answers false from here on.
    grenade_in_hand = false;
    calls.push_back("put away");
  }
  void grenade_thrown() override { calls.push_back("thrown"); }
  void save_inventory() override { calls.push_back("save"); }
};

class CountingRecoil : public engine::Cloneable<CountingRecoil>, public kit::RecoilReceiver {
 public:
  std::vector<engine::Vec3> kicks;
  void AddRecoil(float x, float y, float z) override { kicks.push_back({x, y, z}); }
};

class Target : public engine::Cloneable<Target>, public kit::Damageable {
 public:
  std::vector<int> hits;
  void ApplyHit(int damage) override { hits.push_back(damage); }
};

}  // namespace kit_testing
