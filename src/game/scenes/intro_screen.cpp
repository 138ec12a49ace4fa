/*
 * A sequence started with the scene waits, then raises go_to_title and the cover; step opens the
 * title once covered.
 */
#include "game/scenes/intro_screen.h"

#include "engine/core/engine.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/scene_ids.h"

namespace game {

void IntroScreen::start() {
  check_overlay(fadeIn, OverlayAnimator::first_child, "IntroScreen", "fadeIn");
  start_sequence(go_to_game());
}

void IntroScreen::step() {
  // go_to_title is tested first: a missing overlay counts as covered from the start and would cut
  // the intro short.
  if (!go_to_title || !is_covered(fadeIn, OverlayAnimator::first_child)) return;
  engine()->load_scene(kTitleSceneName);
  go_to_title = false;
}

engine::Sequence IntroScreen::go_to_game() {
  co_await engine::wait_seconds(kShowSeconds);
  go_to_title = true;
  show_overlay(fadeIn);
}

void IntroScreen::remap_refs(engine::RefRemap& r) { r(fadeIn); }

}  // namespace game
