#pragma once
// A fade-out overlay: uncovers its scene once, then reports that it has finished and switches its
// own object off. Controllers that must wait until their scene is visible poll start_fade_end.
#include "engine/core/component.h"

namespace engine {
class Animator;
}

namespace game {

class fade : public engine::Cloneable<fade> {
 public:
  engine::Animator* get_fade_animator = nullptr;  // the overlay's animator (editor)
  // Set in the frame the uncovering animation reached "endfadeout"; never cleared again, also
  // not when the object is switched off or back on.
  bool start_fade_end = false;

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
