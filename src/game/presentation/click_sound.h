#pragma once
// On a button's object: a click on the button plays the click of the scene's sound manager
// (none in a scene without one). A button that does not take clicks now stays silent.
#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace game {

class ClickSound : public engine::Cloneable<ClickSound>, public engine::ui::PointerClickHandler {
 public:
  void on_pointer_click(const engine::ui::PointerEvent&) override;
};

}  // namespace game
