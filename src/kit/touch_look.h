#pragma once
// The on-screen look field. While a finger that landed on it is down, its movement this frame
// (times `sensitivity`) is the look delta it publishes as the app-wide touchPanelLook; the
// delta is zero in any frame without movement. The field follows the first finger that landed
// on it until that finger lifts; others landing meanwhile are ignored. Other controls that turn
// the view while held (the fire control) add their finger's movement with add_movement(). A
// disabled field ignores touches.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace kit {

class TouchLook : public engine::Cloneable<TouchLook>,
                  public engine::ui::PointerDownHandler,
                  public engine::ui::PointerUpHandler,
                  public engine::ui::DragHandler {
 public:
  float sensitivity = 0.1f;  // look units per pixel (the mouse's axes use 0.1 per pixel too)

  bool pressed = false;           // a finger is on the field
  engine::Vec2 look_delta{0, 0};  // published this frame

  // The tutorial's stop hook: no delta, no remembered position, not pressed.
  void stop();
  // Finger movement from another control, turned into look like the field's own. [Units: px]
  void add_movement(engine::Vec2 px);

  void on_pointer_down(const engine::ui::PointerEvent& e) override;
  void on_pointer_up(const engine::ui::PointerEvent& e) override;
  void on_begin_drag(const engine::ui::PointerEvent& e) override { moved(e); }
  void on_drag(const engine::ui::PointerEvent& e) override { moved(e); }
  void on_end_drag(const engine::ui::PointerEvent&) override {}

  void step() override;
  void on_disable() override { stop(); }

 private:
  void moved(const engine::ui::PointerEvent& e);
  int pointer_id_ = 0;
  bool has_last_ = false;
  engine::Vec2 last_{0, 0};
  engine::Vec2 pending_{0, 0};  // movement since the last step
};

}  // namespace kit
