#pragma once
// A hash of the game state, so two runs of the same input can be compared every few frames:
// the clocks, the random source and every object's name, activity and transform. The game adds
// what its components keep besides (app/game_state.h).
#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace engine::replay {

// 64-bit FNV-1a over the bytes fed, in order.
class StateHasher {
 public:
  void bytes(const void* data, std::size_t n);
  void text(std::string_view s);
  void u64(std::uint64_t v) { bytes(&v, sizeof v); }
  void i32(int v) { bytes(&v, sizeof v); }
  void f32(float v) { bytes(&v, sizeof v); }
  void f64(double v) { bytes(&v, sizeof v); }
  void vec3(Vec3 v);
  void quat(Quat q);
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// The clocks, the random source and every object of the running scene and the survivors.
void hash_engine_state(const Engine& engine, StateHasher& h);
std::uint64_t engine_state_hash(const Engine& engine);

}  // namespace engine::replay
