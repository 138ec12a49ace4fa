#pragma once
// The camera roll while the player walks or runs. The first-person controller writes
// `multiplier` every frame (0 still, 1 walking, 2 running); every `period` game seconds the
// roll target flips side, ±1° walking and ±6° running, 0 standing; the camera eases toward it.
//
// The flip time advances one period per frame, so a component enabled long after the game
// started flips every frame until its flip time has caught up with the clock.
//
// The roll works on the camera's world rotation. A camera that hangs below a turning body (the
// first-person view) would be pulled back toward the heading it had when enabled; there, set
// `useLocalRotation` and the same rule runs on its rotation relative to its parent instead.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "kit/movement_roll.h"

namespace engine {
class Transform;
}

namespace game {

class cameraShake : public engine::Cloneable<cameraShake>, public kit::MovementRoll {
 public:
  engine::Transform* camTransform = nullptr;  // the camera rolled; its own transform if unset
  float shakeAmount = 1;                       // [Units: degrees] current roll target
  // float multiplier (kit::MovementRoll): 0 still, 1 walking, 2 running
  float nextActionTime = 0;                    // [Units: s, game clock] next flip
  float period = 0.29f;                        // [Units: s] between flips
  engine::Vec3 originalPos{0, 0, 0};           // [Units: degrees] camera's Euler angles at enable
  bool useLocalRotation = false;               // roll relative to the parent, not the world

  void wake() override;
  void on_enable() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
