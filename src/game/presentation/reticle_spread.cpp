#include "game/presentation/reticle_spread.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "game/common/approach.h"
#include "kit/first_person_controller.h"
#include "kit/weapon.h"
#include "kit/weapon_sway.h"

namespace game {

void ReticleSpread::start() {
  engine::Engine* e = engine();
  if (!e) return;
  if (!controller) controller = e->find_component<kit::FirstPersonController>();
  // Looked up once: the frame only asks which of them is in hand.
  if (auto* holder = e->find_component<kit::WeaponSway>())
    weapons_ = holder->object().get_components_in_children<kit::Weapon>(true);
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
  for (const kit::Weapon* w : weapons_) {
    if (!w->is_active_and_enabled()) continue;
    if (w == last_weapon_ && w->currentAmmo < last_rounds_) gap_ += shot_kick;
    last_weapon_ = w;
    last_rounds_ = w->currentAmmo;
    break;
  }
  gap_ = std::min(approach(gap_, target, settle_rate * e->time().unscaled_delta()), max_gap);
  const engine::Vec2 dirs[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if (ticks[i]) ticks[i]->anchored_position = dirs[i] * gap_;
}

void ReticleSpread::remap_refs(engine::RefRemap& r) {
  for (auto*& t : ticks) r(t);
  r(controller);
  r(weapons_);
}

}  // namespace game
