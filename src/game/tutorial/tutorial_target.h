#pragma once
// The practice target's answer to the shots the tutorial counts: each aimed hit the controller
// counts marks the crosshair as a hit on a zombie does (hit_feedback.h), and the hit that
// completes the exercise marks it as a kill and knocks the target over backwards on its hinge,
// where it lies until the yard puts it away. It polls the controller's count, as the tutorial
// polls the rest of its state; shots that do not count (unaimed ones) leave no mark, so the mark
// tells the player which shots count.
#include "engine/core/component.h"

namespace game {

class tutorialMenu;

class TutorialTarget : public engine::Cloneable<TutorialTarget> {
 public:
  tutorialMenu* menu = nullptr;
  engine::SceneObject* hinge = nullptr;  // turns about its own x axis as the target falls
  float fall_angle = -86;                // [Units: degrees] about the hinge's x axis, lying down
  float fall_time = 0.45f;               // [Units: s, game time]

  bool fallen() const { return falling_; }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  int seen_hits_ = 0;
  bool falling_ = false;
  float fall_age_ = 0;
};

}  // namespace game
