/*
 * Plays one explosion by its age: start records the starting scales, colors, smoke position and
 * light intensity, and step derives each frame's look from those records, so nothing accumulates
 * from frame to frame. The flash, light and smoke each run on their own duration, and each may be
 * absent. Separately, throw_loosened arms a push on loose bodies that step repeats over a number
 * of frames.
 */
#include "kit/explosion_effect.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/effects.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "kit/grenade.h"

namespace kit {

namespace {

// 0 at the start, 1 at the end and after.
float progress(float age, float length) { return length > 0 ? std::clamp(age / length, 0.0f, 1.0f) : 1.0f; }

}  // namespace

std::vector<ExplosionEffect::Shade> ExplosionEffect::shades_of(engine::SceneObject& part) {
  std::vector<Shade> out;
  for (engine::MeshRenderer* r : part.get_components_in_children<engine::MeshRenderer>(true))
    out.push_back({r, r->material().color()});
  return out;
}

void ExplosionEffect::fade(const std::vector<Shade>& shades, float fraction) {
  for (const Shade& s : shades) {
    engine::Color c = s.color;
    c.a *= fraction;
    s.renderer->material().set_color("_Color", c);
  }
}

void ExplosionEffect::start() {
  if (flash) {
    flash_shades_ = shades_of(*flash);
    flash_scale_ = flash->transform().local_scale();
  }
  if (smoke) {
    smoke_shades_ = shades_of(*smoke);
    smoke_scale_ = smoke->transform().local_scale();
    smoke_position_ = smoke->transform().local_position();
  }
  if (light) light_intensity_ = light->intensity;
  age_ = 0;
  // The fireball, sparks, thrown dirt and rising smoke around the solids above.
  if (engine::Engine* e = engine()) e->system<engine::Effects>().explosion(transform().position(), fireball_radius);
}

// Only arms the throw; the pushing happens in step. A second call replaces the first one's values
// and restarts the count.
void ExplosionEffect::throw_loosened(float radius, float speed, std::vector<const engine::Rigidbody*> thrown) {
  throw_radius_ = radius;
  throw_speed_ = speed;
  thrown_ = std::move(thrown);
  throws_left_ = throw_frames;
}

void ExplosionEffect::step() {
  engine::Engine* e = engine();
  if (!e) return;
  // Frames in which no game time passes do not use up a throw.
  if (throws_left_ > 0 && e->time().delta() > 0) {
    --throws_left_;
    throw_loose_bodies(*e, transform().position(), throw_radius_, throw_speed_, thrown_);
    if (throws_left_ == 0) thrown_.clear();
  }
  age_ += e->time().delta();
  if (flash) {
    const float t = progress(age_, flash_time);
    // Growth is quick at first and then slows: with flash_growth 3, t = 0.5 gives 1 + 2 * 0.75 =
    // 2.5 times the recorded scale.
    flash->transform().set_local_scale(flash_scale_ * (1 + (flash_growth - 1) * (1 - (1 - t) * (1 - t))));
    fade(flash_shades_, (1 - t) * (1 - t));
    if (t >= 1 && flash->active_self()) flash->set_active(false);
  }
  if (light) light->intensity = light_intensity_ * (1 - progress(age_, light_time));
  if (smoke) {
    const float t = progress(age_, smoke_time);
    smoke->transform().set_local_scale(smoke_scale_ * (1 + (smoke_growth - 1) * t));
    smoke->transform().set_local_position(smoke_position_ + engine::Vec3{0, smoke_rise * t, 0});
    fade(smoke_shades_, (1 - t) * (1 - t));
  }
}

void ExplosionEffect::remap_refs(engine::RefRemap& r) {
  r(flash);
  r(light);
  r(smoke);
}

}  // namespace kit
