#include "engine/anim/detail/animator_fetch.h"

#include <cstddef>
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/util/prefetch.h"

namespace engine::detail {

namespace {

// Every cache line of [p, p + bytes).
void prefetch_span(const void* p, std::size_t bytes) {
  constexpr std::uintptr_t kLine = 64;
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~(kLine - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  for (std::uintptr_t a = first; a < end; a += kLine) prefetch(reinterpret_cast<const void*>(a));
}

}  // namespace

void AnimatorFetch::self(const Animator* a) {
  // This fetches from the animator's address through delta_yaw_: the fields every update uses
  // must lie in that span, and the ones only posing or warnings use beyond it. The animator is
  // not standard-layout (it has virtual functions), so offsetof is conditionally supported; GCC
  // and Clang give the plain member offsets that a fetch sees.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(Animator, bound_to_) < offsetof(Animator, delta_yaw_));
  static_assert(offsetof(Animator, layers_) < offsetof(Animator, delta_yaw_));
  static_assert(offsetof(Animator, params_) < offsetof(Animator, delta_yaw_));
  static_assert(offsetof(Animator, hooks_) < offsetof(Animator, delta_yaw_));
  static_assert(offsetof(Animator, posed_) < offsetof(Animator, delta_yaw_));
  static_assert(offsetof(Animator, delta_position_) < offsetof(Animator, delta_yaw_));
  static_assert(offsetof(Animator, targets_) > offsetof(Animator, delta_yaw_));
  static_assert(offsetof(Animator, warned_) > offsetof(Animator, delta_yaw_));
#pragma GCC diagnostic pop
  if (!a) return;
  const auto* begin = reinterpret_cast<const char*>(a);
  const auto* end = reinterpret_cast<const char*>(&a->delta_yaw_ + 1);
  prefetch_span(begin, static_cast<std::size_t>(end - begin));
}

void AnimatorFetch::data(const Animator& a) {
  prefetch(a.layers_.data());
  prefetch(a.params_.data());
  prefetch(a.hooks_.list.data());
  if (a.posed_) prefetch_span(a.targets_.data(), a.targets_.size() * sizeof(Animator::Target));
  // The object's transform and flags (culling, root motion); the components' list after them.
  const SceneObject& o = a.object();
  prefetch_span(&o.transform(), sizeof(Transform) + 8);
  prefetch(&o.components());
}

void AnimatorFetch::hooks(const Animator& a) {
  for (const Animator::Hook& h : a.hooks_.list) {
    prefetch(h.hint.at);
    prefetch(h.root);
    prefetch(h.ik);
  }
  if (a.posed_) targets(a);
}

void AnimatorFetch::targets(const Animator& a) {
  for (const Animator::Target& t : a.targets_) {
    if (t.hint.at) prefetch_span(t.hint.at, sizeof(Transform));
  }
}

}  // namespace engine::detail
