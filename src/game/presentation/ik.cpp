/*
 * Drives the left hand's IK goal from the animator's IK callback, using the animator cached by
 * start rather than the one passed in. Inactive passes write zero weights; active ones write full
 * weights and then the target's position and rotation.
 */
#include "game/presentation/ik.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace game {

void IK::start() { animator = object().get_component<engine::Animator>(); }

void IK::on_animator_ik(engine::Animator& /*a*/, int /*layer*/) {
  if (!animator) return;
  if (!ikActive) {
    animator->set_ik_position_weight(engine::IkGoal::left_hand, 0);
    animator->set_ik_rotation_weight(engine::IkGoal::left_hand, 0);
    animator->set_look_at_weight(0);
    return;
  }
  // With no target, an active pass sets nothing.
  if (!leftHandObj) return;
  animator->set_ik_position_weight(engine::IkGoal::left_hand, 1);
  animator->set_ik_rotation_weight(engine::IkGoal::left_hand, 1);
  animator->set_ik_position(engine::IkGoal::left_hand, leftHandObj->position());
  animator->set_ik_rotation(engine::IkGoal::left_hand, leftHandObj->rotation());
}

void IK::remap_refs(engine::RefRemap& r) {
  r(animator);
  r(leftHandObj);
}

}  // namespace game
