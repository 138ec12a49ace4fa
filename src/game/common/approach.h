#pragma once
// Moving a shown value toward its target a little every frame: panels' alpha, bars, counters.
#include <algorithm>

namespace game {

// value + (target - value) * t with t clamped to [0, 1], so a long frame lands on the target
// instead of overshooting it. Most panels pass t = 3 × frame time.
inline float approach(float value, float target, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return value + (target - value) * t;
}

}  // namespace game
