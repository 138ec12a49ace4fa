#pragma once
// The weapon holder: every weapon in the first-person view hangs below it. It lags a little
// behind the look, so a turn swings the weapons against it before they settle back.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kit {

class WeaponSway : public engine::Cloneable<WeaponSway> {
 public:
  float amount = 0.002f;     // [Units: m per unit of look delta]
  float max_amount = 0.05f;  // [Units: m] furthest the weapons swing off their rest
  float smooth = 6;          // [Units: 1/s] how fast they follow

  void wake() override;
  void step() override;

 private:
  engine::Vec3 rest_{0, 0, 0};
};

}  // namespace kit
