#include "game/loadout/weapon_colors.h"

#include <cmath>

#include "engine/util/random.h"

namespace game {

namespace {
std::uint8_t to_byte(float v) {
  // NaN fails both comparisons and lands on 0, like any other value below the range.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

Color8 to_color8(engine::Color c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

Color8 random_weapon_color(engine::Random& random) {
  int index = random.range(0, static_cast<int>(kWeaponColors.size()));
  return kWeaponColors[static_cast<std::size_t>(index)];
}

}  // namespace game
