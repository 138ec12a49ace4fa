#pragma once
// A character that walks where it is told: the kit's AI driver feeds it a world-space movement
// every frame (a navigation agent's desired velocity, or zero when it has arrived).
#include "engine/core/math.h"

namespace kit {

class CharacterMover {
 public:
  virtual ~CharacterMover() = default;
  virtual void Move(engine::Vec3 move, bool crouch, bool jump) = 0;
};

}  // namespace kit
