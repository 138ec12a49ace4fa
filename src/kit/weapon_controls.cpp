#include "kit/weapon_controls.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "kit/teardown.h"
#include "kit/weapon.h"
#include "kit/weapon_sway.h"

namespace kit {

Weapon* weapon_in_hand(engine::Engine& e) {
  auto* holder = e.find_component<WeaponSway>();
  if (!holder) return nullptr;
  for (Weapon* w : holder->object().get_components_in_children<Weapon>())
    if (w->is_active_and_enabled()) return w;
  return nullptr;
}

void WeaponControls::fire_down() {
  if (engine::Engine* e = engine())
    if (Weapon* w = weapon_in_hand(*e)) w->start_firing();
}

// A weapon put away mid-press lets go of its own trigger, so only the one in hand needs it.
void WeaponControls::fire_up() {
  if (engine::Engine* e = engine())
    if (Weapon* w = weapon_in_hand(*e)) w->stop_firing();
}

void WeaponControls::aim() {
  if (engine::Engine* e = engine())
    if (Weapon* w = weapon_in_hand(*e)) w->toggle_aim();
}

void WeaponControls::reload() {
  if (engine::Engine* e = engine())
    if (Weapon* w = weapon_in_hand(*e)) w->reload();
}

void WeaponControls::on_disable() {
  // A hidden fire control must not leave the trigger held.
  if (!going_away(object())) fire_up();
}

}  // namespace kit
