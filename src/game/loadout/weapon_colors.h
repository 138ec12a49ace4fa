#pragma once
// The weapon colour table: the tints a weapon can get when a mission places it or the store
// offers it. Sixteen entries drawn uniformly, so the warm white and the dark grey, four entries
// each, come up a quarter of the time apiece and the eight other colours a sixteenth each.
#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {
class Random;
}

namespace game {

struct Color8 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color8&, const Color8&) = default;
};

inline constexpr Color8 kWarmWhite{255, 255, 225, 255};  // also the colour of an empty slot
inline constexpr Color8 kDarkGrey{58, 58, 58, 255};

inline constexpr std::array<Color8, 16> kWeaponColors{{
    kWarmWhite,            // 0
    {204, 53, 53, 255},    // 1 red
    {52, 187, 204, 255},   // 2 teal
    {204, 139, 52, 255},   // 3 orange
    {201, 204, 52, 255},   // 4 yellow
    {66, 204, 52, 255},    // 5 green
    {52, 132, 204, 255},   // 6 blue
    {144, 52, 204, 255},   // 7 purple
    kWarmWhite,            // 8
    {212, 46, 183, 255},   // 9 pink
    kDarkGrey,             // 10
    kDarkGrey,             // 11
    kDarkGrey,             // 12
    kDarkGrey,             // 13
    kWarmWhite,            // 14
    kWarmWhite,            // 15
}};

// 0..1 floats, as colours are kept on images and materials.
inline engine::Color to_color(Color8 c) { return engine::Color::from_bytes(c.r, c.g, c.b, c.a); }
// Each channel clamped to 0..1 and rounded to the nearest of 256 steps.
Color8 to_color8(engine::Color c);

// One entry drawn with a uniform index 0..15 from the game's random source.
Color8 random_weapon_color(engine::Random& random);

}  // namespace game
