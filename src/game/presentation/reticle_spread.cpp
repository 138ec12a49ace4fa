#include "game/presentation/reticle_spread.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/common/approach.h"
#include "kit/first_person_controller.h"
#include "kit/weapon.h"
#include "kit/weapon_controls.h"

namespace game {

void ReticleSpread::start() {
  if (!controller)
    if (engine::Engine* e = engine()) controller = e->find_component<kit::FirstPersonController>();
  gap_ = rest_gap;
}

void ReticleSpread::step() {
  engine::Engine* e = engine();
  if (!e) return;
  float target = rest_gap;
  if (controller) {
    if (controller->is_running || !controller->is_grounded) target = run_gap;
    else if (controller->is_walking) target = walk_gap;
  }
  // A round gone from the weapon in hand is a shot: the ticks kick out at once.
  if (const kit::Weapon* w = kit::weapon_in_hand(*e)) {
    if (w == last_weapon_ && w->currentAmmo < last_rounds_) gap_ += shot_kick;
    last_weapon_ = w;
    last_rounds_ = w->currentAmmo;
  }
  gap_ = std::min(approach(gap_, target, settle_rate * e->time().unscaled_delta()), max_gap);
  const engine::Vec2 dirs[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if (ticks[i]) ticks[i]->anchored_position = dirs[i] * gap_;
}

void ReticleSpread::remap_refs(engine::RefRemap& r) {
  for (auto*& t : ticks) r(t);
  r(controller);
}

}  // namespace game
