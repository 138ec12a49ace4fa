#pragma once
// A thrown grenade: it flies as a physics body, and `fuse_time` game seconds after it was
// thrown it explodes. The explosion calls ApplyHit with `damage` cut to a whole number on every
// collider within `damage_radius` whose object takes damage, pushes loose bodies away, leaves
// its effect behind and removes the grenade.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace kit {

class Grenade : public engine::Cloneable<Grenade> {
 public:
  float fuse_time = 3;          // [Units: s, game time] from the throw to the explosion
  float damage_radius = 6;      // [Units: m]
  float damage = 150;           // truncated to whole points per hit [Limit: >= 0]
  float push_impulse = 8;       // [Units: N·s] given to loose bodies in the radius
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

}  // namespace kit
