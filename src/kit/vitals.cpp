#include "kit/vitals.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "kit/shared_state.h"

namespace kit {

namespace {

// One step of a draining vital. At the bottom the vital is first put back to 0 and health pays,
// then it still falls by one, so a starving player reads -1 until fed.
void drain(int& vital, float& timer, float rate, int damage, int& health, float now) {
  if (!(now > timer + rate)) return;
  if (vital <= 0) {
    vital = 0;
    health -= damage;
  }
  vital -= 1;
  timer = now;
}

}  // namespace

void PlayerVitals::add_stamina(int points) { stamina = std::clamp(stamina + points, 0, 100); }

void PlayerVitals::apply_damage(int damage) { health -= damage; }

bool PlayerVitals::in_hub() const {
  const engine::Scene* s = object().scene();
  return s && s->name() == hub_scene_name;
}

bool PlayerVitals::is_dead() const {
  engine::Engine* e = engine();
  return e && shared(*e).is_player_dead;
}

void PlayerVitals::on_trigger_tag(const std::string& tag) {
  if (tag == "tutorial1") first_target_reached = true;
}

void PlayerVitals::on_trigger_enter(engine::Collider& other) { on_trigger_tag(other.object().tag); }

void PlayerVitals::wake() {
  if (engine::Engine* e = engine()) shared(*e).is_player_dead = false;
}

void PlayerVitals::step() {
  engine::Engine* e = engine();
  if (!e) return;
  const bool hub = in_hub();
  if (useConsumeSystem && !hub) {
    const auto now = static_cast<float>(e->time().now());
    drain(satiety, satietyTimer, satietySubstractionRate, hungerDamage, health, now);
    drain(hydratation, hydratationTimer, hydratationSubstractionRate, thirstDamage, health, now);
  }
  if (useConsumeSystem) {
    satiety = std::min(satiety, 100);
    hydratation = std::min(hydratation, 100);
  }
  if (!hub) {
    health = std::clamp(health, 0, 100);
    shared(*e).is_player_dead = health <= 0;
  }
}

}  // namespace kit
