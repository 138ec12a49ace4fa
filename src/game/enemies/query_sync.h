#pragma once
// Has the physics world brought up to date once a frame, by the physics stage, instead of
// before every query. A mission with hundreds of agent-moved zombies asks a ray or a sphere of
// the world well over a thousand times a frame (a ground ray per move, the sight rays, the
// friend scans); each would otherwise look at every movable body first. Moves made during the
// steps themselves are seen from the next frame (or after an explicit sync).
//
// It only switches the mode while it is enabled, so it may sit anywhere in the scene. It gives
// the per-query sync back when it goes away.
#include "engine/core/component.h"

namespace game {

class PhysicsQuerySync : public engine::Cloneable<PhysicsQuerySync> {
 public:
  void on_enable() override;
  void on_disable() override;

 private:
  bool was_on_ = true;
};

}  // namespace game
