#include "game/scenes/percentage_text.h"

#include <cmath>

namespace game {

std::string percentage_text(float fill) {
  const double percent = static_cast<double>(fill) * 100.0;
  // A held debug key can push the bar past full; anything not finite shows no number.
  if (!std::isfinite(percent) || std::fabs(percent) > 1e9) return "%";
  const long long whole = std::llround(percent);  // halves away from zero
  if (whole == 0) return "%";
  return "%" + std::to_string(whole);
}

}  // namespace game
