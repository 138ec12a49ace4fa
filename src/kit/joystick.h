#pragma once
// The on-screen movement stick. A finger that lands on it drags the handle within
// `handle_range` of the centre; the handle's offset, as a fraction of that range, is the
// movement it publishes (its own `input_vector` and the app-wide joystickInputVector). Letting
// go returns the handle to the centre and the movement to zero. A disabled stick ignores
// touches.
//
// A floating stick (`floating`, with a `base`) sits on a larger touch area: the base, with the
// handle inside it, jumps to where the thumb lands (a thumb landing on the resting ring works it
// where it is) and goes back to its rest place when the thumb lifts. Either way the stick keeps the finger that took it, also when that finger slides
// out of the stick's circle or off the area, until it lifts; other fingers are not its own.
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
  // The stick's ring (the handle's parent). Null: the stick's own object is the ring and stays.
  engine::ui::RectTransform* base = nullptr;
  bool floating = false;  // the base moves to where the thumb lands (needs `base`)
  float handle_range = 70;  // [Units: canvas units] furthest the knob travels
  // [Limit: 0..1] offsets shorter than this publish zero: a thumb that lands a few pixels off
  // the centre, or wobbles while resting, must not creep the player along.
  float dead_zone = 0.15f;

  engine::Vec2 input_vector{0, 0};  // each axis in [-1, 1], length at most 1

  // The tutorial's stop hook: knob to the centre, movement zero at once (here and app-wide).
  void stop();
  bool held() const { return held_; }

  void on_pointer_down(const engine::ui::PointerEvent& e) override;
  void on_pointer_up(const engine::ui::PointerEvent& e) override;
  void on_begin_drag(const engine::ui::PointerEvent& e) override { follow(e); }
  void on_drag(const engine::ui::PointerEvent& e) override { follow(e); }
  void on_end_drag(const engine::ui::PointerEvent&) override {}

  void start() override;
  void step() override;
  void on_disable() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void follow(const engine::ui::PointerEvent& e);
  void follow_point(engine::Vec2 screen_px);
  void publish();
  engine::Vec2 centre_px() const;
  float canvas_scale() const;
  int pointer_id_ = 0;
  bool held_ = false;
  bool rest_known_ = false;
  engine::Vec2 base_rest_{0, 0};  // the base's anchored position when no thumb is on it
};

}  // namespace kit
