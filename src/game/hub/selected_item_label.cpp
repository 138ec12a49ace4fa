#include "game/hub/selected_item_label.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "kit/interaction_panel.h"
#include "kit/inventory_item.h"

namespace game {

void SelectedItemLabel::late_step() {
  engine::ui::Text* t = label ? label : object().get_component<engine::ui::Text>();
  if (!t) return;
  const kit::InventoryItem* item = panel ? panel->selected_item : nullptr;
  t->text = item ? std::string(item->item_title()) : std::string();
  if (description) description->text = item ? std::string(item->item_description()) : std::string();
}

void SelectedItemLabel::remap_refs(engine::RefRemap& r) {
  r(panel);
  r(label);
  r(description);
}

}  // namespace game
