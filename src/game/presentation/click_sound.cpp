/*
 * Passes a pointer click on to the scene's click sound unless the object has a button that is not
 * interactable; an object without a button still plays it.
 */
#include "game/presentation/click_sound.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/presentation/sound_manager.h"

namespace game {

void ClickSound::on_pointer_click(const engine::ui::PointerEvent&) {
  if (const auto* b = object().get_component<engine::ui::Button>(); b && !b->is_interactable()) return;
  if (engine::Engine* e = engine()) play_click_in(*e);
}

}  // namespace game
