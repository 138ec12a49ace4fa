#pragma once
// Pins an animated character's left hand to an object (a rifle's fore-grip, a door handle) on
// the animator's IK pass. While `ikActive` is off the left hand and the look-at are released,
// every pass, whatever else raised them.
#include "engine/anim/animator.h"
#include "engine/core/component.h"

namespace engine {
class Transform;
}

namespace game {

class IK : public engine::Cloneable<IK>, public engine::AnimatorIkListener {
 public:
  engine::Animator* animator = nullptr;     // the one on this object, found at start
  bool ikActive = false;
  engine::Transform* leftHandObj = nullptr;  // where the left hand goes

  void start() override;
  void on_animator_ik(engine::Animator& a, int layer) override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
