/*
 * go_back only raises a flag and starts the cover; step polls the overlay and hands over to the
 * loading screen once it is covered.
 */
#include "game/scenes/back_to_title.h"

#include "engine/core/engine.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/scenes/scene_ids.h"

namespace game {

void BackToTitle::start() { check_overlay(fadeIn, OverlayAnimator::first_child, "BackToTitle", "fadeIn"); }

void BackToTitle::go_back() {
  leaving = true;
  show_overlay(fadeIn);
}

void BackToTitle::step() {
  if (!leaving || !is_covered(fadeIn, OverlayAnimator::first_child)) return;
  // Cleared before the hand-over so that later frames do not ask again.
  leaving = false;
  leave_through_loading_screen(LoadingScreen, *engine(), kTitleScene);
}

void BackToTitle::remap_refs(engine::RefRemap& r) {
  r(fadeIn);
  r(LoadingScreen);
}

}  // namespace game
