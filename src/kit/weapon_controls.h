#pragma once
// The on-screen weapon controls of a phone. Put on the fire control's object, a finger down on
// it pulls the trigger of the weapon in hand and lifting it lets go; the aim and reload buttons
// call aim() and reload(). "The weapon in hand" is the first active, enabled weapon under the
// scene's weapon holder, looked up at each press, so a weapon switch needs no rewiring.
#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class Engine;
}

namespace kit {

class Weapon;

// The weapon the player holds now, or null (knife and grenade count too).
Weapon* weapon_in_hand(engine::Engine& e);

class WeaponControls : public engine::Cloneable<WeaponControls>,
                       public engine::ui::PointerDownHandler,
                       public engine::ui::PointerUpHandler {
 public:
  void fire_down();
  void fire_up();
  void aim();
  void reload();

  void on_pointer_down(const engine::ui::PointerEvent&) override { fire_down(); }
  void on_pointer_up(const engine::ui::PointerEvent&) override { fire_up(); }
  void on_disable() override;
};

}  // namespace kit
