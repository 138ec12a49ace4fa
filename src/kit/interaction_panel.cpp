#include "kit/interaction_panel.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "kit/item_inventory.h"
#include "kit/shared_state.h"

namespace kit {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void InventoryInteractionPanel::look_up_links() {
  engine::Engine* e = engine();
  if (!e) return;
  if (!inventory) inventory = e->find_component<ItemInventory>(true);
  if (!loadout) loadout = e->find_component<LoadoutHooks>(true);
  if (!saver) saver = e->find_component<ProfileSaver>(true);
}

void InventoryInteractionPanel::start() { look_up_links(); }

void InventoryInteractionPanel::open(InventoryItem& item, int slot) {
  selected_item = &item;
  selected_slot = slot;
  object().set_active(true);
}

void InventoryInteractionPanel::close() { object().set_active(false); }

void InventoryInteractionPanel::use_selected() {
  look_up_links();
  if (selected_item && inventory && selected_item->item_kind() == ItemKind::consumable) {
    if (trimmed(selected_item->item_title()) == "Grenade")
      if (engine::Engine* e = engine()) shared(*e).grenade_slot = selected_slot;
    inventory->use_item(*selected_item);
  }
  close();
}

void InventoryInteractionPanel::drop_selected() { remove(false); }

void InventoryInteractionPanel::remove_selected() { remove(true); }

void InventoryInteractionPanel::remove(bool save) {
  look_up_links();
  if (selected_item && inventory) {
    if (selected_item->item_title() == "Grenade" && loadout && !loadout->in_hub() &&
        loadout->grenade_showing())
      loadout->put_grenade_away();
    inventory->remove_item_at(*selected_item, selected_slot);
    selected_item = nullptr;
    selected_slot = -1;
    if (save && saver) saver->save_inventory();
  }
  close();
}

void InventoryInteractionPanel::remap_refs(engine::RefRemap& r) {
  r(selected_item);
  r(inventory);
  r(loadout);
  r(saver);
}

}  // namespace kit
