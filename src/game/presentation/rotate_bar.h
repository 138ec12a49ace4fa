#pragma once
// A spinning bar (loading marks, badges): turns its object about its local z axis.
#include "engine/core/component.h"

namespace game {

class RotateBar : public engine::Cloneable<RotateBar> {
 public:
  float speed = 3;  // [Units: degrees/s]

  void step() override;
};

}  // namespace game
