#pragma once
// Whether an enemy sees the player, answered on a fixed period and kept in isPlayerVisible.
// It looks out from its own object (the enemy or a child such as its head) along that object's
// forward direction. Each check:
//   - the player at or beyond half the field of view from forward: not visible;
//   - else a ray toward the player, at most detectionRange long: the player hit first is
//     visible (and lastPlayerPosition remembered), anything else hit first hides the player, and
//     a ray that reaches nothing leaves the flag as it was (a player who walked out of range in
//     the open stays "visible" until a check finds them outside the cone or behind something).
// The period is measured in scaled time, so checks stop while the game is frozen.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace game {

class NPCVision final : public engine::Cloneable<NPCVision> {
 public:
  float visibilityCheckInterval = 0.1f;  // [Units: s] [Limit: > 0] read once, at start
  float FOV = 100;                       // [Units: degrees] full opening of the view cone
  float detectionRange = 30;             // [Units: m] length of the sight ray
  engine::Transform* player = nullptr;   // the object tagged "Player": the template's, else found at start
  bool isPlayerVisible = false;
  engine::Vec3 lastPlayerPosition{0, 0, 0};

  // The repeating check: at once, then after every period, while the object is active.
  engine::Sequence VisibilityCheck(float interval);
  // One check, as the repeating check runs it.
  void check_once();

  void start() override;
  void remap_refs(engine::RefRemap& r) override { r(player); }
};

}  // namespace game
