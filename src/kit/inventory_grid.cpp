/*
 * Keeps a list of slot views, each pointing at one carried item or none, and opens the interaction
 * panel for the item of a pressed slot. A slot's item pointer is the sole record of what it holds:
 * adding, removing and searching work on just that, and late_step redraws the picture from it. The
 * list is built once, by wake or by an earlier call that needs it.
 */
#include "kit/inventory_grid.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/util/log.h"
#include "kit/interaction_panel.h"
#include "kit/inventory_item.h"

namespace kit {

void InventorySlot::press() {
  if (!item) return;
  if (!panel)
    if (engine::Engine* e = engine()) panel = e->find_component<InventoryInteractionPanel>(true);
  if (panel) panel->open(*item, index, &object());
}

void InventorySlot::wake() {
  if (icon) return;
  if (engine::SceneObject* child = object().find_child("Icon")) icon = child->get_component<engine::ui::Image>();
  if (!icon) icon = object().get_component<engine::ui::Image>();
}

void InventorySlot::late_step() {
  if (!icon) return;
  icon->sprite = item ? item->item_icon() : nullptr;
  icon->color.a = item ? 1.0f : 0.0f;
}

void InventorySlot::remap_refs(engine::RefRemap& r) {
  r(item);
  r(icon);
  r(panel);
}

void InventoryGrid::wake() { ensure_slots(); }

void InventoryGrid::ensure_slots() {
  // Slots supplied by content are kept as they are and not renumbered, so their index must already
  // match their position: press hands it to the panel as the grid slot.
  if (!slots.empty() || slot_count <= 0) return;
  engine::Engine* e = engine();
  for (int i = 0; i < slot_count; ++i) {
    engine::SceneObject* view = nullptr;
    if (slot_template && e) {
      view = &e->instantiate(*slot_template, &object());
      view->set_active(true);
    } else {
      view = &object().create_child("Slot " + std::to_string(i));
    }
    // A template may bring its own slot component; adding a second would leave one that the grid
    // never fills.
    auto* s = view->get_component<InventorySlot>();
    if (!s) s = &view->add_component<InventorySlot>();
    s->index = i;
    slots.push_back(s);
  }
}

bool InventoryGrid::has_free_slot() {
  ensure_slots();
  for (auto* s : slots)
    if (s && s->empty()) return true;
  return false;
}

bool InventoryGrid::add_item(InventoryItem& item) {
  ensure_slots();
  for (auto* s : slots) {
    if (s && s->empty()) {
      s->item = &item;
      return true;
    }
  }
  return false;
}

void InventoryGrid::remove_item(const InventoryItem& item) {
  for (auto* s : slots) {
    if (s && s->item == &item) {
      s->item = nullptr;
      return;
    }
  }
}

void InventoryGrid::remove_item_at(int index) {
  if (InventorySlot* s = slot(index)) {
    s->item = nullptr;
  } else {
    engine::log::warning("Inventory grid has no slot " + std::to_string(index));
  }
}

InventorySlot* InventoryGrid::slot(int index) {
  ensure_slots();
  if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
  return slots[static_cast<std::size_t>(index)];
}

// Unlike slot(), this does not build the list, so before the first build the answer is -1.
int InventoryGrid::slot_of(const InventoryItem& item) {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i] && slots[i]->item == &item) return static_cast<int>(i);
  return -1;
}

void InventoryGrid::remap_refs(engine::RefRemap& r) {
  r(slot_template);
  r(slots);
}

}  // namespace kit
