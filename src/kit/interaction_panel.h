#pragma once
// The panel shown beside an inventory item that was pressed: it keeps the selected item and its
// grid slot, and offers use and remove actions.
//
//   use_selected: a consumable is used (a grenade first records its grid slot as the slot of the
//     grenade in hand, so the throw can empty it); other kinds are not used.
//   drop_selected / remove_selected: the very item leaves the inventory and its grid slot; a
//     "Grenade" that is in hand outside the hub is first put away for the melee weapon.
//     drop_selected lays the item back in the world in front of the player (a mission saves at
//     its end); remove_selected keeps it out of the world and has the profile written (the
//     hub's inventory page and the store's sale).
// Every action closes the panel.
//
// With `place_beside_slot` the panel moves next to the slot view that was pressed each time it
// opens (to its right, top edges level), kept inside its parent's rectangle.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace kit {

class InventoryItem;
class ItemInventory;
class LoadoutHooks;
class ProfileSaver;

class InventoryInteractionPanel : public engine::Cloneable<InventoryInteractionPanel> {
 public:
  InventoryItem* selected_item = nullptr;
  int selected_slot = -1;  // grid index of the selected item

  // Scene links, looked up at start when not set.
  ItemInventory* inventory = nullptr;
  LoadoutHooks* loadout = nullptr;
  ProfileSaver* saver = nullptr;

  bool place_beside_slot = false;
  float beside_gap = 6;  // [Units: canvas units] between the slot view and the panel

  // Selects an item and shows the panel (its own object); `view` is the pressed slot view.
  void open(InventoryItem& item, int slot, const engine::SceneObject* view = nullptr);
  // Hides the panel; the selection is kept for readers such as the store's sell panel.
  void close();

  void use_selected();
  void drop_selected();
  void remove_selected();

  void start() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void look_up_links();
  void remove(bool drop, bool save);
  void move_beside(const engine::SceneObject& view);
};

}  // namespace kit
