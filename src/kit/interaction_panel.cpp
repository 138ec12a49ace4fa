/*
 * Acts on the one inventory item last picked: open records the item and its slot and shows the
 * panel, and using, dropping or removing works on that record and then closes it. Dropping and
 * removing share one routine and clear the record; using leaves it in place.
 */
#include "kit/interaction_panel.h"

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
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

// Called at start and again before each action, so a component that turns up later is still found;
// links already set are kept.
void InventoryInteractionPanel::look_up_links() {
  engine::Engine* e = engine();
  if (!e) return;
  if (!inventory) inventory = e->find_component<ItemInventory>(true);
  if (!loadout) loadout = e->find_component<LoadoutHooks>(true);
  if (!saver) saver = e->find_component<ProfileSaver>(true);
}

void InventoryInteractionPanel::start() { look_up_links(); }

// Keeps a plain pointer to the item and does not own it. Without a view the panel opens where it
// last stood.
void InventoryInteractionPanel::open(InventoryItem& item, int slot, const engine::SceneObject* view) {
  selected_item = &item;
  selected_slot = slot;
  object().set_active(true);
  if (place_beside_slot && view) move_beside(*view);
}

void InventoryInteractionPanel::move_beside(const engine::SceneObject& view) {
  using engine::ui::RectTransform;
  auto* rt = object().get_component<RectTransform>();
  const auto* slot_rt = view.get_component<RectTransform>();
  const engine::SceneObject* parent = object().parent();
  const auto* parent_rt = parent ? parent->get_component<RectTransform>() : nullptr;
  if (!rt || !slot_rt || !parent_rt) return;

  // The slot's corners in the parent's own space (its pivot at the origin).
  engine::Vec2 corners[4];
  slot_rt->screen_corners(corners);
  const engine::ui::Affine2 to_parent = parent_rt->to_screen().inverse();
  const engine::Vec2 top_left = to_parent.apply(corners[1]);
  const engine::Vec2 top_right = to_parent.apply(corners[2]);
  const engine::ui::Rect area = parent_rt->rect();

  // Anchored to the parent's lower left corner with the pivot at its own top left, the panel's
  // position is that top left corner measured from the parent's corner. That is why the area's
  // origin is subtracted below.
  rt->anchor_min = rt->anchor_max = {0, 0};
  rt->pivot = {0, 1};
  const engine::Vec2 size = rt->size();
  // To the right of the slot; to its left when the right side has no room for the panel.
  float x = top_right.x + beside_gap - area.x;
  // In a parent 800 wide, a panel of 200 with a gap of 10 beside a slot from 600 to 700 would
  // start at 710 and end at 910, so it moves to 390.
  if (x + size.x > area.width) x = top_left.x - beside_gap - size.x - area.x;
  const float y = top_right.y - area.y;
  // y is the panel's top edge, so it may not go below the panel's own height. The inner max and
  // min keep each lower limit from passing its upper one, which std::clamp does not allow: a panel
  // larger than its parent sticks to the left and top edges.
  rt->anchored_position = {std::clamp(x, 0.0f, std::max(area.width - size.x, 0.0f)),
                           std::clamp(y, std::min(size.y, area.height), area.height)};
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

void InventoryInteractionPanel::drop_selected() { remove(/*drop=*/true, /*save=*/false); }

void InventoryInteractionPanel::remove_selected() { remove(/*drop=*/false, /*save=*/true); }

// The grenade in hand is put away while its item is still in the inventory. With no selection or
// no inventory the panel just closes.
void InventoryInteractionPanel::remove(bool drop, bool save) {
  look_up_links();
  if (selected_item && inventory) {
    if (selected_item->item_title() == "Grenade" && loadout && !loadout->in_hub() &&
        loadout->grenade_showing())
      loadout->put_grenade_away();
    if (drop)
      inventory->drop_item_at(*selected_item, selected_slot);
    else
      inventory->remove_item_at(*selected_item, selected_slot);
    // Cleared so that another press cannot act on the same item twice.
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
