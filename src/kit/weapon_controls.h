#pragma once
// The on-screen weapon controls of a phone. Put on the fire control's object, a finger down on
// it pulls the trigger of the weapon in hand and lifting it lets go; the aim and reload buttons
// call aim() and reload(). "The weapon in hand" is the first active, enabled weapon under the
// scene's weapon holder, looked up at each press, so a weapon switch needs no rewiring.
//
// While the trigger finger is held, sliding it turns the view as the look field would
// (`look`, the scene's field when not set), so a thumb can fire and aim at once.
#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class Engine;
}

namespace kit {

class TouchLook;
class Weapon;

// The weapon the player holds now, or null (knife and grenade count too).
Weapon* weapon_in_hand(engine::Engine& e);

class WeaponControls : public engine::Cloneable<WeaponControls>,
                       public engine::ui::PointerDownHandler,
                       public engine::ui::PointerUpHandler,
                       public engine::ui::DragHandler {
 public:
  TouchLook* look = nullptr;  // where the trigger finger's movement turns the view
  bool fire_turns_view = true;

  void fire_down();
  void fire_up();
  void aim();
  void reload();

  void on_pointer_down(const engine::ui::PointerEvent& e) override;
  void on_pointer_up(const engine::ui::PointerEvent& e) override;
  void on_begin_drag(const engine::ui::PointerEvent& e) override { turn(e); }
  void on_drag(const engine::ui::PointerEvent& e) override { turn(e); }
  void on_end_drag(const engine::ui::PointerEvent&) override {}
  void start() override;
  void on_disable() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void turn(const engine::ui::PointerEvent& e);
  bool held_ = false;
  int pointer_id_ = 0;
};

}  // namespace kit
