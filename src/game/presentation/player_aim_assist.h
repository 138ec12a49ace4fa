#pragma once
// The player's aim assist: while a living zombie lies within a narrow cone around the
// crosshair (and nothing solid stands between), the view turns more slowly under the
// player's thumb or mouse, so it does not sweep past, and is pulled gently toward the zombie's
// body. Nothing happens outside the cone, so a player who looks away is never dragged back.
//
// It helps only while the player's setting for the input in use is on (the touch switch, or
// the mouse switch while the mouse is held for look), and `enabled_by_scene` lets a scene turn
// it off altogether. Scripted runs use their own aim finger (--aim-assist); this one is the
// player's.
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace kit {
class FirstPersonController;
}

namespace game {

class ZombieEnemy;

class PlayerAimAssist : public engine::Cloneable<PlayerAimAssist> {
 public:
  kit::FirstPersonController* controller = nullptr;  // the player's; looked up when not set
  engine::Transform* view = nullptr;                  // the view camera; the "ViewCamera" object when not set
  bool enabled_by_scene = true;

  float cone_degrees = 7;     // [Units: degrees] [Limit: > 0] off the crosshair that still counts
  float range = 45;           // [Units: m] furthest zombie that counts
  float slowdown = 0.55f;     // [Limit: 0..1] share of the look kept near a target
  float pull_rate = 2.5f;     // [Units: 1/s] share of the angle to the target closed per second

  // The zombie helped toward in the last frame, or null.
  engine::SceneObject* target() const { return target_; }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  // The scene's zombies, found again whenever components have come or gone since the last look
  // and at least every kRescanEvery: walking the whole scene for them every frame cost more
  // than all the rest of a frame's aim assist.
  static constexpr double kRescanEvery = 0.5;  // [Units: s] unscaled
  void refresh_zombies(engine::Engine& e);

  engine::SceneObject* target_ = nullptr;
  std::vector<engine::Weak<ZombieEnemy>> zombies_;
  std::size_t scanned_components_ = std::numeric_limits<std::size_t>::max();
  double next_scan_ = 0;
};

}  // namespace game
