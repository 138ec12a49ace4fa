#include "kit/weapon_controls.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "kit/teardown.h"
#include "kit/touch_look.h"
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

void WeaponControls::remap_refs(engine::RefRemap& r) { r(look); }

void WeaponControls::start() {
  if (!look)
    if (engine::Engine* e = engine()) look = e->find_component<TouchLook>();
}

void WeaponControls::on_pointer_down(const engine::ui::PointerEvent& e) {
  if (held_) return;  // one trigger finger at a time
  held_ = true;
  pointer_id_ = e.pointer_id;
  fire_down();
}

void WeaponControls::on_pointer_up(const engine::ui::PointerEvent& e) {
  if (!held_ || e.pointer_id != pointer_id_) return;
  held_ = false;
  fire_up();
}

void WeaponControls::turn(const engine::ui::PointerEvent& e) {
  if (held_ && e.pointer_id == pointer_id_ && fire_turns_view && look) look->add_movement(e.delta);
}

void WeaponControls::on_disable() {
  // A hidden fire control must not leave the trigger held.
  held_ = false;
  if (going_away(object())) {
    look = nullptr;
    return;
  }
  fire_up();
}

}  // namespace kit
