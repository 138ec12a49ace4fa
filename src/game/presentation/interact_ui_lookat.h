#pragma once
// An interaction label placed in the level: every frame it turns its forward axis toward the
// main camera (world up as the up hint).
#include "engine/core/component.h"

namespace game {

class interactUILookat : public engine::Cloneable<interactUILookat> {
 public:
  void step() override;
};

}  // namespace game
