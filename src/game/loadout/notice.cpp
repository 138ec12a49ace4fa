/*
 * Restarts a notice's animation on each call, whatever it was playing, and merely warns when given
 * no animator.
 */
#include "game/loadout/notice.h"

#include "engine/anim/animator.h"
#include "engine/util/log.h"

namespace game {

void show_notice(engine::Animator* notice) {
  if (!notice) {
    engine::log::warning("A notice has no animator to show it");
    return;
  }
  if (!notice->get_bool("show")) notice->set_bool("show", true);
  notice->play("fadeout", -1, 0);
}

}  // namespace game
