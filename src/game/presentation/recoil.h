#pragma once
// The view kick of a shot. The kit weapon adds each shot's kick; every frame the object settles
// back toward its rest (no local rotation) by a fraction of frame time × recoilReleaseSpeed, so
// the kick dies away exponentially and stands still while the game is frozen.
#include "engine/core/component.h"
#include "kit/recoil_receiver.h"

namespace game {

class Recoil : public engine::Cloneable<Recoil>, public kit::RecoilReceiver {
 public:
  float recoilReleaseSpeed = 2;  // [Units: 1/s]
  bool kickEnabled = true;       // the player's motion-comfort switch: off, shots do not turn the view

  // Turns the object by the Euler angles on top of its current local rotation (nothing while
  // kickEnabled is off).
  void AddRecoil(float x, float y, float z) override;

  void step() override;
};

}  // namespace game
