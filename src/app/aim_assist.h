#pragma once
// Aim help for scripted runs of the road (`--aim-assist`, and the end-to-end tests): while a
// scene with the on-screen look field is played, a finger of its own rests on that field and
// moves just enough, each frame, to turn the view toward the nearest living enemy (in the
// tutorial, with no enemies, toward the target or the rifle it shows) — what a player's steady
// thumb does. It only feeds touches: the kit's look field turns the player, and
// walking, firing and everything else stay with the script.
//
// The finger lands on a spot of the field that no other control covers, slides at most
// `max_step_px` a frame, and lifts and lands again near its spot before it would leave the
// field. With no field, no camera or no living enemy it lifts and waits.
#include <optional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {
class SceneObject;
}

namespace app {

class AimAssist : public engine::System, public engine::InputSource {
 public:
  explicit AimAssist(engine::Engine& engine);
  AimAssist(const AimAssist&) = delete;
  AimAssist& operator=(const AimAssist&) = delete;

  bool enabled = true;
  int touch_id = 91;          // one above the script player's finger
  float max_step_px = 30;     // [Units: px] the furthest the finger slides in one frame
  float on_target_deg = 0.4f; // [Units: degrees] closer than this the finger rests
  // When set, the finger turns the view toward this world point instead (a test's own look).
  std::optional<engine::Vec3> look_at;

  // The enemy (or tutorial target) aimed at now (null when there is none).
  engine::SceneObject* target() const;
  // Where on an enemy the aim goes: the middle of its body capsule, else a metre above its feet.
  static engine::Vec3 aim_point(const engine::SceneObject& enemy);
  // True for an object that is one of the mission's enemies and still alive.
  static bool living_enemy(const engine::SceneObject& obj);

  void feed(engine::Input& input) override;

 private:
  // Where the finger should land on the look field now, if there is a field to land on.
  std::optional<engine::Vec2> landing_spot() const;
  void lift(engine::Input& input);

  engine::Engine& engine_;
  bool down_ = false;
  bool lifted_this_frame_ = false;
  engine::Vec2 at_{0, 0};
};

}  // namespace app
