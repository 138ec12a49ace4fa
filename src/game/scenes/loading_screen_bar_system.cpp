/*
 * Carries a scene change from request to activation. loadingScreen only records the request, and
 * step starts the Loading sequence once the fade-out has finished. Loading holds the activation
 * back and starts wait_a_bit, which raises the cover; step lets the new scene in when that cover
 * is complete. The sequences and step share their progress through flags that step polls each
 * frame.
 */
#include "game/scenes/loading_screen_bar_system.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/scenes/fade.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_hints.h"
#include "game/scenes/percentage_text.h"

namespace game {

void LoadingScreenBarSystem::loadingScreen(int sceneNo) {
  object().set_active(true);
  sceennumber = sceneNo;
  start_loading_Screen = true;
}

void LoadingScreenBarSystem::start() {
  if (engine::SceneObject* v = object().find_child("VignetteEfect")) vignetteEfect = v->get_component<engine::ui::Image>();
  if (vignetteEfect) {
    vignetteEfect->set_alpha(vignetteEfectVolue);
  } else {
    engine::log::warning("LoadingScreenBarSystem: no image on a child named \"VignetteEfect\"");
  }

  if (backGroundImageAndLoop) start_sequence(transitionImage());

  const int hint = engine()->random().range(0, static_cast<int>(kLoadingHints.size()));
  if (hintText) hintText->text = std::string(kLoadingHints[static_cast<std::size_t>(hint)]);

  if (!bar) engine::log::warning("LoadingScreenBarSystem: no bar set; the progress is not shown");
  check_overlay(fadeIn, OverlayAnimator::on_overlay, "LoadingScreenBarSystem", "fadeIn");
}

void LoadingScreenBarSystem::step() {
  const engine::Input* input = engine()->find_system<engine::Input>();
  // This moves only the bar's scale, not the load itself; while Loading runs, it sets the bar back
  // to the real progress every frame.
  if (input && input->key(engine::Key::space) && bar) {
    engine::Vec3 s = bar->transform().local_scale();
    s.x += kDebugFillPerFrame;
    bar->transform().set_local_scale(s);
    refresh_percentage();
  }

  // Without a fade-out overlay to wait for, the load starts at once.
  if (!get_fadeout && !warned_no_fadeout_) {
    engine::log::error("LoadingScreenBarSystem: get_fadeout is not set; loading without waiting for it");
    warned_no_fadeout_ = true;
  }
  const bool uncovered = !get_fadeout || get_fadeout->start_fade_end;
  if (uncovered && start_loading_Screen) {
    start_sequence(Loading(sceennumber));
    // One request starts one load; without this, step would start another Loading sequence each
    // frame.
    start_loading_Screen = false;
  }

  // Without an overlay the 1-second wait still has to pass before the new scene comes in.
  const bool cover_shown = fadeIn ? fadeIn->active_in_hierarchy() : cover_requested_;
  // The cover must be up before its state counts. done_loading is raised as soon as the wait
  // begins, and an overlay without an animator reads as covered at once, which would skip the
  // wait.
  if (cover_shown && done_loading && is_covered(fadeIn, OverlayAnimator::on_overlay)) {
    if (async) async->allow_activation = true;
    done_loading = false;
  }
}

engine::Sequence LoadingScreenBarSystem::Loading(int sceneNo) {
  wait_started_ = false;
  async = engine()->load_scene_async(sceneNo);
  // Set before the sequence first yields, so the new scene cannot replace this one until step
  // allows it.
  async->allow_activation = false;
  for (;;) {
    if (async->is_done()) co_return;
    const float progress = async->progress();
    set_bar_fill(progress);
    refresh_percentage();
    // Held-back loads stop exactly here and this step repeats until the scene is replaced. Only
    // the first 1-second wait could ever show anything, so it is the only one started.
    if (progress == kLoadedProgress) {
      set_bar_fill(1);
      if (!wait_started_) start_sequence(wait_a_bit());
      wait_started_ = true;
      done_loading = true;
    }
    co_await engine::next_frame();
  }
}

engine::Sequence LoadingScreenBarSystem::wait_a_bit() {
  co_await engine::wait_seconds(kLoadedWait);
  cover_requested_ = true;
  show_overlay(fadeIn);
}

engine::Sequence LoadingScreenBarSystem::transitionImage() {
  // Makes one pass: with LoopTime 2 and three images they appear after 2, 4 and 6 s, and the last
  // one stays. Switching all of them off first keeps at most one visible; a null entry leaves
  // none.
  for (std::size_t i = 0; i < backgroundImages.size(); ++i) {
    co_await engine::wait_seconds(LoopTime);
    for (engine::SceneObject* image : backgroundImages)
      if (image) image->set_active(false);
    if (backgroundImages[i]) backgroundImages[i]->set_active(true);
  }
}

void LoadingScreenBarSystem::set_bar_fill(float x) {
  // The 0.9 here is the bar's fixed vertical scale, unrelated to kLoadedProgress.
  if (bar) bar->transform().set_local_scale({x, 0.9f, 1});
}

void LoadingScreenBarSystem::refresh_percentage() {
  // Reads the number back from the bar, so text and bar agree also when Space moved it: a scale of
  // 0.45 shows "%45".
  if (loadingText && bar) loadingText->text = percentage_text(bar->transform().local_scale().x);
}

void LoadingScreenBarSystem::remap_refs(engine::RefRemap& r) {
  r(bar);
  r(loadingText);
  r(backgroundImages);
  r(vignetteEfect);
  r(get_fadeout);
  r(fadeIn);
  r(hintText);
}

void leave_through_loading_screen(LoadingScreenBarSystem* screen, engine::Engine& engine, int build_index) {
  if (screen) {
    screen->loadingScreen(build_index);
    return;
  }
  engine::log::error("No loading screen set; loading scene " + std::to_string(build_index) + " directly");
  engine.load_scene(build_index);
}

}  // namespace game
