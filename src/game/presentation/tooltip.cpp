/*
 * Joins an item's title and description into one text, then shows the object.
 */
#include "game/presentation/tooltip.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "kit/inventory_item.h"

namespace game {

void Tooltip::start() { tooltip = object().get_component_in_children<engine::ui::Text>(true); }

void Tooltip::GenerateContent(const kit::InventoryItem& item) {
  if (!tooltip) tooltip = object().get_component_in_children<engine::ui::Text>(true);
  if (tooltip) tooltip->text = std::string(item.item_title()) + "\n" + std::string(item.item_description()) + "\n";
  // Done last, so the object appears with its new text in place; it is shown even when no text was
  // found.
  object().set_active(true);
}

void Tooltip::remap_refs(engine::RefRemap& r) { r(tooltip); }

}  // namespace game
