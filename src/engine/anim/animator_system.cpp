#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine {

void AnimatorSystem::add(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimatorSystem::remove(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  if (iterating_)
    *it = nullptr;  // compacted after the pass
  else
    animators_.erase(it);
}

std::size_t AnimatorSystem::count() const {
  return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::animate_stage() {
  const float scaled = engine_.time().delta();
  const float unscaled = engine_.time().unscaled_delta();
  iterating_ = true;
  // Animators enabled during the pass (by an event) start next frame.
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->is_active_and_enabled()) continue;
    a->update(a->update_mode == AnimatorUpdateMode::unscaled ? unscaled : scaled);
  }
  iterating_ = false;
  std::erase(animators_, nullptr);
}

}  // namespace engine
