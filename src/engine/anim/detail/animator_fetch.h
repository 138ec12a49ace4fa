#pragma once
// Look-ahead for the animator system's loop over many animators, from far to near: the
// animator's own hot lines (given only its address), then the blocks those point at, then the
// hooks' components and the animated objects. Only the anim sources include this.
namespace engine {
class Animator;
}

namespace engine::detail {

struct AnimatorFetch {
  // They only prefetch, so the compiler deems them free of effects and would drop the calls it
  // can see: noipa keeps them.
  [[gnu::noipa]] static void self(const Animator* a);
  [[gnu::noipa]] static void data(const Animator& a);
  [[gnu::noipa]] static void hooks(const Animator& a);
  [[gnu::noipa]] static void targets(const Animator& a);
};

}  // namespace engine::detail
