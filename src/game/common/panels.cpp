/*
 * Reads and changes a panel's canvas group, passing quietly over a missing panel or group.
 */
#include "game/common/panels.h"

#include "game/common/approach.h"

namespace game {

float group_alpha_of(engine::SceneObject* panel) {
  const engine::ui::CanvasGroup* g = group_of(panel);
  return g ? g->alpha : 0;
}

void approach_group_alpha(engine::SceneObject* panel, float target, float t) {
  // With target 1 and t 0.25, alpha goes 0, 0.25, 0.4375.
  if (engine::ui::CanvasGroup* g = group_of(panel)) g->alpha = approach(g->alpha, target, t);
}

void set_group_switches(engine::SceneObject* panel, bool on) {
  if (engine::ui::CanvasGroup* g = group_of(panel)) {
    g->interactable = on;
    g->blocks_raycasts = on;
  }
}

}  // namespace game
