#pragma once
// Keeps a layout drawn for one screen shape whole on every other: the element (centred, sized
// `design_size`) is scaled uniformly so that it fits inside its canvas's safe area, leaving
// margins on the sides of a wide phone or above and below a squarer screen instead of cutting
// controls off.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class FitToCanvas : public engine::Cloneable<FitToCanvas> {
 public:
  engine::Vec2 design_size{1280, 720};  // [Units: canvas units] the layout's own size
  bool grow = false;                    // also scale up past 1 on a canvas larger than the design

  // The scale the element takes on its canvas now (1 outside a canvas).
  float fit_scale() const;

  void start() override { fit(); }
  void late_step() override { fit(); }

 private:
  void fit();
};

}  // namespace game
