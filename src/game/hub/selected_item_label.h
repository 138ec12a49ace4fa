#pragma once
// Shows the title (and description) of the item selected in the inventory page beside the item's actions.
#include "engine/core/component.h"

namespace engine::ui {
class Text;
}
namespace kit {
class InventoryInteractionPanel;
}

namespace game {

class SelectedItemLabel : public engine::Cloneable<SelectedItemLabel> {
 public:
  kit::InventoryInteractionPanel* panel = nullptr;  // whose selection is shown
  engine::ui::Text* label = nullptr;                // null: the text on this object
  engine::ui::Text* description = nullptr;          // the item's description; may be absent

  void late_step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
