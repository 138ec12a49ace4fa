#pragma once
// An item's tooltip: its title on one line, its description on the next.
#include "engine/core/component.h"

namespace engine::ui {
class Text;
}
namespace kit {
class InventoryItem;
}

namespace game {

class Tooltip : public engine::Cloneable<Tooltip> {
 public:
  engine::ui::Text* tooltip = nullptr;  // the first text on this object or below it, found at start

  // Fills the text with "{title}\n{description}\n" and shows the tooltip's object. Hiding it
  // again is the caller's business.
  void GenerateContent(const kit::InventoryItem& item);

  void start() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
