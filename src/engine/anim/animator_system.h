#pragma once
// Advances every enabled animator on an active object once a frame, in the animate stage, in
// the order they were enabled.
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Animator;

class AnimatorSystem : public System {
 public:
  explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
  void animate_stage() override;

  void add(Animator& a);
  void remove(Animator& a);
  std::size_t count() const;

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;  // null where removed during a pass
  bool iterating_ = false;
};

}  // namespace engine
