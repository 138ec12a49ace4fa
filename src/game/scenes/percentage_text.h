#pragma once
// The loading screen's percentage: the sign first, then the bar's fill as a whole number with
// no leading zeros, and nothing at all for zero ("%" for an empty bar, "%50" at half).
#include <string>

namespace game {

// `fill` is the bar's horizontal scale, 1 = full.
std::string percentage_text(float fill);

}  // namespace game
