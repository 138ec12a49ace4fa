#pragma once
// Caps the frame rate: vertical synchronisation off, and a target of 30 frames a second unless
// something asked for 60 or more (then 60). Usable in any scene.
#include "engine/core/component.h"

namespace game {

class SetTargetFrameRate : public engine::Cloneable<SetTargetFrameRate> {
 public:
  void wake() override;
  void step() override;

 private:
  void apply_cap();
};

}  // namespace game
