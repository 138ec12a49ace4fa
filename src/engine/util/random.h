#pragma once
// The one seedable random source of the game. Tests seed it, or replace the generator.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }

  void reseed(std::uint64_t seed);
  // Replaces the generator, e.g. with a scripted sequence in a test. It must return values
  // spread uniformly over all 32 bits.
  void replace(std::function<std::uint32_t()> generator) { custom_ = std::move(generator); }

  // Uniform integer in [min, max); min itself when max <= min.
  int range(int min, int max);
  // Uniform float in [min, max].
  float range(float min, float max);
  // Uniform float in [0, 1].
  float value();
  // A uniformly distributed point inside the sphere of radius 1.
  Vec3 inside_unit_sphere();
  // A uniformly distributed point inside the circle of radius 1.
  Vec2 inside_unit_circle();

  std::uint32_t next_u32();
  // Where the generator stands (a replay's state check compares it).
  std::uint64_t state() const { return state_; }

 private:
  std::uint64_t state_ = 0;
  std::function<std::uint32_t()> custom_;
};

}  // namespace engine
