/*
 * Finds an overlay's animator and reads its state on behalf of the scene controllers.
 * check_overlay and is_covered use the same lookup, so an overlay logged as unusable at start is
 * also one that counts as covered at once.
 */
#include "game/scenes/fade_contract.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"

namespace game {

engine::Animator* overlay_animator(const engine::SceneObject* overlay, OverlayAnimator where) {
  if (!overlay) return nullptr;
  const engine::SceneObject* holder = where == OverlayAnimator::first_child ? overlay->child(0) : overlay;
  return holder ? holder->get_component<engine::Animator>() : nullptr;
}

void show_overlay(engine::SceneObject* overlay) {
  if (overlay) overlay->set_active(true);
}

bool is_covered(const engine::SceneObject* overlay, OverlayAnimator where) {
  const engine::Animator* animator = overlay_animator(overlay, where);
  return !animator || animator->current_state_name(0) == kEndFadeIn;
}

bool check_overlay(const engine::SceneObject* overlay, OverlayAnimator where, std::string_view owner,
                   std::string_view field) {
  std::string problem;
  // Tested before the animator because overlay_animator also returns null for a null overlay, and
  // the log would then blame a missing animator.
  if (!overlay)
    problem = "is not set";
  else if (!overlay_animator(overlay, where))
    problem = where == OverlayAnimator::first_child ? "has no animator on its first child" : "has no animator";
  if (problem.empty()) return true;
  engine::log::error(std::string(owner) + ": fade-in overlay " + std::string(field) + " " + problem +
                     "; leaving without a cover");
  return false;
}

}  // namespace game
