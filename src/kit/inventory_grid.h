#pragma once
// The inventory's grid of slot views. Each slot shows one carried item or none; an item goes
// into the first empty slot; it leaves by the slot that shows it or by a slot's index. The
// game's inventory keeps the grid in step with its list, and has room while a slot is empty.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
}

namespace kit {

class InventoryItem;
class InventoryInteractionPanel;

// One slot view of the grid: its image shows the item's icon (fully transparent when empty);
// pressing it opens the interaction panel for its item.
class InventorySlot : public engine::Cloneable<InventorySlot>, public engine::ui::PointerDownHandler {
 public:
  InventoryItem* item = nullptr;  // the item shown, or none
  int index = 0;                  // position in the grid
  // The picture of the item: the image on a child named "Icon", else on this object.
  engine::ui::Image* icon = nullptr;
  InventoryInteractionPanel* panel = nullptr;  // looked up when first needed

  bool empty() const { return item == nullptr; }
  void press();

  void on_pointer_down(const engine::ui::PointerEvent&) override { press(); }
  void wake() override;
  void late_step() override;
  void remap_refs(engine::RefRemap& r) override;
};

class InventoryGrid : public engine::Cloneable<InventoryGrid> {
 public:
  int slot_count = 16;  // slot views made when none are given [Limit: >= 0]
  // Copied once per slot view when `slots` is empty; a bare child object when not set.
  engine::SceneObject* slot_template = nullptr;
  std::vector<InventorySlot*> slots;  // in grid order; built on first use when empty

  bool has_free_slot();
  // Puts the item into the first empty slot; false (and nothing changes) when none is empty.
  bool add_item(InventoryItem& item);
  // Empties the first slot that shows this very item.
  void remove_item(const InventoryItem& item);
  // Empties slot `index`; an index outside the grid changes nothing.
  void remove_item_at(int index);
  InventorySlot* slot(int index);
  // The index of the slot showing this item, or -1.
  int slot_of(const InventoryItem& item);

  void wake() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void ensure_slots();
};

}  // namespace kit
