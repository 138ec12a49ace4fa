/*
 * Feeds engine state into a running hash, where each byte is mixed into the result of those before
 * it, so the order of the calls matters as much as the values. hash_engine_state() adds to a
 * hasher the caller owns, which can be fed more afterwards; engine_state_hash() starts a fresh
 * one.
 */
#include "engine/replay/state_hash.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace engine::replay {

void StateHasher::bytes(const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h_ ^= p[i];
    h_ *= 0x100000001b3ull;
  }
}

void StateHasher::text(std::string_view s) {
  // Feeding the length first keeps neighbouring texts apart: "ab" then "c" would otherwise give
  // the same bytes as "a" then "bc".
  u64(s.size());
  bytes(s.data(), s.size());
}

// Floats are hashed by their bits, so 0.0 and -0.0 count as different.
void StateHasher::vec3(Vec3 v) {
  f32(v.x);
  f32(v.y);
  f32(v.z);
}

void StateHasher::quat(Quat q) {
  f32(q.x);
  f32(q.y);
  f32(q.z);
  f32(q.w);
}

void hash_engine_state(const Engine& engine, StateHasher& h) {
  // Const in all but name: the accessors below only read.
  Engine& e = const_cast<Engine&>(engine);
  h.u64(e.time().frame());
  h.f64(e.time().now());
  h.f64(e.time().unscaled_now());
  h.f32(e.time().scale());
  h.u64(e.random().state());
  if (const Scene* s = e.current_scene()) h.text(s->name());
  engine.for_each_object([&](const SceneObject& o) {
    h.text(o.name);
    h.i32(o.active_self() ? 1 : 0);
    const Transform& t = o.transform();
    h.vec3(t.local_position());
    h.quat(t.local_rotation());
    h.vec3(t.local_scale());
  });
}

std::uint64_t engine_state_hash(const Engine& engine) {
  StateHasher h;
  hash_engine_state(engine, h);
  return h.value();
}

}  // namespace engine::replay
