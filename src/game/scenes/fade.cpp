#include "game/scenes/fade.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"
#include "game/scenes/fade_contract.h"

namespace game {

// Once per object: the bool is set when the object first starts, not each time it is shown.
void fade::start() {
  if (!get_fade_animator) {
    // Nothing could ever uncover the scene; report it finished so that nobody waits forever.
    engine::log::error("fade on \"" + object().name + "\": no animator set; the overlay counts as finished");
    start_fade_end = true;
    object().set_active(false);
    return;
  }
  get_fade_animator->set_bool(kFadeOutParameter, true);
}

void fade::step() {
  if (start_fade_end || !get_fade_animator) return;
  if (get_fade_animator->current_state_name(0) != kEndFadeOut) return;
  get_fade_animator->set_bool(kFadeOutParameter, false);
  start_fade_end = true;
  object().set_active(false);
}

void fade::remap_refs(engine::RefRemap& r) { r(get_fade_animator); }

}  // namespace game
