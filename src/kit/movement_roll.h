#pragma once
// The camera roll that follows the player's gait. The first-person controller writes the mode
// every frame; the game's camera helper rolls the view from it.
namespace kit {

class MovementRoll {
 public:
  virtual ~MovementRoll() = default;
  // 0 standing still, 1 walking, 2 running.
  float multiplier = 0;
};

}  // namespace kit
