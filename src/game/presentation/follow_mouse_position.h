#pragma once
// An interface element that sits under the pointer (a dragged icon, a cursor mark): every frame
// its pivot is put on the pointer's screen position.
#include "engine/core/component.h"

namespace game {

class FollowMousePosition : public engine::Cloneable<FollowMousePosition> {
 public:
  void step() override;
};

}  // namespace game
