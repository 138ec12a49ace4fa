#pragma once
// The crosshair that spreads: its four ticks stand further from the middle while the player
// walks, further still running or in the air, and kick out with each shot, then settle back.
// It tells the player how true a shot would fly.
#include <array>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class RectTransform;
}
namespace kit {
class FirstPersonController;
class Weapon;
}  // namespace kit

namespace game {

class ReticleSpread : public engine::Cloneable<ReticleSpread> {
 public:
  // Up, down, left, right; each placed from the middle along its own axis.
  std::array<engine::ui::RectTransform*, 4> ticks{};
  kit::FirstPersonController* controller = nullptr;  // the player's; looked up when not set
  float rest_gap = 8;      // [Units: canvas units] from the middle to a tick, standing still
  float walk_gap = 14;     // [Units: canvas units]
  float run_gap = 24;      // [Units: canvas units] also in the air
  float shot_kick = 6;     // [Units: canvas units] added by a shot
  float max_gap = 40;      // [Units: canvas units]
  float settle_rate = 10;  // [Units: 1/s]

  float gap() const { return gap_; }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  float gap_ = 8;
  std::vector<kit::Weapon*> weapons_;  // the held weapons, found once at start
  // The weapon in hand and its rounds in the last frame, to see a shot leave.
  const kit::Weapon* last_weapon_ = nullptr;
  int last_rounds_ = 0;
};

}  // namespace game
