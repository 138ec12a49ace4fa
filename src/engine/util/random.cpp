/*
 * Every draw comes down to next_u32, so one seed, or one replacement generator, decides the whole
 * sequence of numbers, floats and points.
 */
#include "engine/util/random.h"

#include <cmath>

namespace engine {

void Random::reseed(std::uint64_t seed) {
  // splitmix64 turns any seed, 0 included, into a well-mixed state.
  state_ = seed + 0x9E3779B97F4A7C15ull;
  // A replacement generator would otherwise keep answering and hide the new seed.
  custom_ = nullptr;
}

std::uint32_t Random::next_u32() {
  if (custom_) return custom_();
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int Random::range(int min, int max) {
  // An empty range returns without a draw, so state_ does not advance.
  if (max <= min) return min;
  // Widened before subtracting, because max - min can overflow an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift maps 32 random bits onto the span without a modulo bias worth noticing.
  const std::uint64_t r = (static_cast<std::uint64_t>(next_u32()) * span) >> 32;
  // For range(0, 10), a draw of 0x80000000 gives r = 5.
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

float Random::value() { return static_cast<float>(next_u32() / 4294967295.0); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

// Rejected points cost three more draws each, so the number of draws per call varies.
Vec3 Random::inside_unit_sphere() {
  for (;;) {
    Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::inside_unit_circle() {
  for (;;) {
    Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
