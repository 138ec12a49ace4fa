/*
 * Copies the selected item's title and description into text components on each late step, and
 * clears them when nothing is selected.
 */
#include "game/hub/selected_item_label.h"

#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "kit/interaction_panel.h"
#include "kit/inventory_item.h"

namespace game {

namespace {

// Runs every frame: only a changed selection rewrites (and reallocates) the text.
void show(engine::ui::Text& t, std::string_view s) {
  if (t.text != s) t.text.assign(s);
}

}  // namespace

void SelectedItemLabel::late_step() {
  // The text found here is not stored, so the lookup repeats on each step while label is null.
  engine::ui::Text* t = label ? label : object().get_component<engine::ui::Text>();
  if (!t) return;
  // A missing panel counts as no selection.
  const kit::InventoryItem* item = panel ? panel->selected_item : nullptr;
  show(*t, item ? item->item_title() : std::string_view());
  if (description) show(*description, item ? item->item_description() : std::string_view());
}

void SelectedItemLabel::remap_refs(engine::RefRemap& r) {
  r(panel);
  r(label);
  r(description);
}

}  // namespace game
