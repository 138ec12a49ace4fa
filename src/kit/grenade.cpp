/*
 * Waits out the fuse as a timed sequence, then does the whole blast in one call: damage, push,
 * effect and sound, removal. Damage comes before the push, so a body already loosened by the hit
 * can be thrown at once. The list of thrown bodies then passes to the effect, which handles later
 * ones without throwing any twice.
 */
#include "kit/grenade.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "kit/damageable.h"
#include "kit/explosion_effect.h"

namespace kit {

void Grenade::start() { start_sequence(fuse()); }

engine::Sequence Grenade::fuse() {
  co_await engine::wait_seconds(fuse_time);
  explode();
}

// A body goes into `thrown` before it is pushed, so one with several colliders in reach is pushed
// once.
void throw_loose_bodies(engine::Engine& e, engine::Vec3 centre, float radius, float speed,
                        std::vector<const engine::Rigidbody*>& thrown, const engine::SceneObject* except) {
  std::vector<engine::Collider*> found;
  e.system<engine::Physics>().overlap_sphere(centre, radius, engine::layers::kDefaultRaycast, found,
                                            engine::TriggerQuery::ignore);
  for (engine::Collider* c : found) {
    engine::Rigidbody* body = c->attached_rigidbody();
    if (!body || body->is_kinematic() || &body->object() == except) continue;
    if (std::find(thrown.begin(), thrown.end(), body) != thrown.end()) continue;
    thrown.push_back(body);
    engine::Vec3 away = body->transform().position() - centre;
    const float len = glm::length(away);
    // A body right at the centre has no direction to go, and dividing by its distance would fail,
    // so it goes straight up.
    away = len > 1e-4f ? away / len : engine::kUp;
    // With radius 6 and speed 6, a body 3 m away gets two thirds, 4 m/s, and one at the edge 2
    // m/s. The distance is to the body's origin, which may lie outside the radius though a
    // collider reaches in; the min holds the share at a third.
    const float share = radius > 0 ? 1 - std::min(len / radius, 1.0f) * (2.0f / 3.0f) : 1;
    body->add_force(glm::normalize(away + engine::kUp * 0.5f) * (speed * share), engine::ForceMode::velocity_change);
  }
}

void Grenade::explode() {
  engine::Engine* e = engine();
  if (exploded_ || !e) return;
  // Set before any damage is dealt, so a hit that leads back here returns at once.
  exploded_ = true;
  const engine::Vec3 centre = transform().position();
  auto& physics = e->system<engine::Physics>();
  physics.sync_transforms();

  std::vector<engine::Collider*> found;
  physics.overlap_sphere(centre, damage_radius, engine::layers::kDefaultRaycast, found, engine::TriggerQuery::ignore);
  const int points = static_cast<int>(damage);
  // Hits go by collider, so an object with several of them in reach takes the points for each.
  for (engine::Collider* c : found) {
    if (&c->object() == &object()) continue;
    if (auto* target = c->object().get_component<Damageable>()) target->ApplyHit(points);
  }
  std::vector<const engine::Rigidbody*> thrown;
  throw_loose_bodies(*e, centre, damage_radius, push_speed, thrown, &object());

  // The effect outlives the grenade, so the bang is not cut off when the grenade goes.
  engine::SceneObject* effect = nullptr;
  if (explosion_template) {
    effect = &e->instantiate(*explosion_template, centre, engine::Quat(1, 0, 0, 0));
    effect->set_active(true);
    // The list is moved away here and must not be used below.
    if (auto* fx = effect->get_component<ExplosionEffect>()) fx->throw_loosened(damage_radius, push_speed, std::move(thrown));
  } else if (explosion_sound && e->current_scene()) {
    // With no template, a bare object is made just to carry the sound.
    effect = &e->current_scene()->create_object("Explosion");
    effect->transform().set_position(centre);
  }
  if (effect) {
    if (explosion_sound) {
      auto* source = effect->get_component<engine::AudioSource>();
      if (!source) source = &effect->add_component<engine::AudioSource>();
      source->play_one_shot(explosion_sound);
    }
    e->destroy_after(*effect, explosion_lifetime);
  }
  e->destroy(object());
}

void Grenade::remap_refs(engine::RefRemap& r) { r(explosion_template); }

}  // namespace kit
