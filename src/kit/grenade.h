#pragma once
// A thrown grenade: it flies as a physics body, and `fuse_time` game seconds after it was
// thrown it explodes. The explosion calls ApplyHit with `damage` cut to a whole number on every
// collider within `damage_radius` whose object takes damage, throws loose bodies away from it,
// leaves its effect behind and removes the grenade.
//
// Bodies the blast itself sets loose are thrown too: a zombie it kills turns to a ragdoll in
// its own next step, so for a few frames after the blast the effect left behind throws every
// body within the radius that has gone loose since (once each).
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace kit {

class Grenade : public engine::Cloneable<Grenade> {
 public:
  float fuse_time = 3;          // [Units: s, game time] from the throw to the explosion
  float damage_radius = 6;      // [Units: m]
  float damage = 150;           // truncated to whole points per hit [Limit: >= 0]
  // Speed given to a loose body at the centre, falling to a third of it at the radius's edge,
  // away from the centre and a little up, whatever its mass. [Units: m/s]
  float push_speed = 6;
  engine::SceneObject* explosion_template = nullptr;  // the flash and smoke left behind
  float explosion_lifetime = 3;                      // [Units: s] before the effect is removed
  engine::AudioClipRef explosion_sound;

  bool exploded() const { return exploded_; }
  // Explodes now (the fuse calls it; tests and chain reactions may too). Only once.
  void explode();

  void start() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  engine::Sequence fuse();
  bool exploded_ = false;
};

// Throws the loose bodies within `radius` of `centre` not yet in `thrown` (and adds them).
void throw_loose_bodies(engine::Engine& e, engine::Vec3 centre, float radius, float speed,
                        std::vector<const engine::Rigidbody*>& thrown, const engine::SceneObject* except = nullptr);

}  // namespace kit
