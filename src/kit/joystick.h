#pragma once
// The on-screen movement stick. A finger that lands on it drags the handle within
// `handle_range` of the centre; the handle's offset, as a fraction of that range, is the
// movement it publishes (its own `input_vector` and the app-wide joystickInputVector). Letting
// go returns the handle to the centre and the movement to zero. A disabled stick ignores
// touches.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {
class RectTransform;
}

namespace kit {

class Joystick : public engine::Cloneable<Joystick>,
                 public engine::ui::PointerDownHandler,
                 public engine::ui::PointerUpHandler,
                 public engine::ui::DragHandler {
 public:
  engine::ui::RectTransform* handle = nullptr;  // the knob; moved with the finger
  float handle_range = 70;  // [Units: canvas units] furthest the knob travels
  // [Limit: 0..1] offsets shorter than this publish zero: a thumb that lands a few pixels off
  // the centre, or wobbles while resting, must not creep the player along.
  float dead_zone = 0.15f;

  engine::Vec2 input_vector{0, 0};  // each axis in [-1, 1], length at most 1

  // The tutorial's stop hook: knob to the centre, movement zero at once (here and app-wide).
  void stop();

  void on_pointer_down(const engine::ui::PointerEvent& e) override;
  void on_pointer_up(const engine::ui::PointerEvent& e) override;
  void on_begin_drag(const engine::ui::PointerEvent& e) override { follow(e.position); }
  void on_drag(const engine::ui::PointerEvent& e) override { follow(e.position); }
  void on_end_drag(const engine::ui::PointerEvent&) override {}

  void step() override;
  void on_disable() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void follow(engine::Vec2 screen_px);
  void publish();
  int pointer_id_ = 0;
  bool held_ = false;
};

}  // namespace kit
