/*
 * Sums finger movement in pixels between frames and publishes the scaled total once per step, so
 * several drags in one frame add up.
 */
#include "kit/touch_look.h"

#include "engine/core/engine.h"
#include "kit/shared_state.h"

namespace kit {

void TouchLook::on_pointer_down(const engine::ui::PointerEvent& e) {
  if (pressed) return;  // the field belongs to the finger that landed first
  pressed = true;
  pointer_id_ = e.pointer_id;
  last_ = e.position;
  has_last_ = true;
}

void TouchLook::moved(const engine::ui::PointerEvent& e) {
  if (!pressed || e.pointer_id != pointer_id_) return;
  if (has_last_) pending_ += e.position - last_;
  last_ = e.position;
  has_last_ = true;
}

void TouchLook::add_movement(engine::Vec2 px) {
  if (is_active_and_enabled()) pending_ += px;
}

void TouchLook::on_pointer_up(const engine::ui::PointerEvent& e) {
  if (!pressed || e.pointer_id != pointer_id_) return;
  // pending_ is kept, so movement made just before the lift still reaches the next step.
  pressed = false;
  has_last_ = false;
}

void TouchLook::stop() {
  pressed = false;
  has_last_ = false;
  pending_ = {0, 0};
  look_delta = {0, 0};
  // Until another step runs, nothing else here would clear the last published delta.
  if (engine::Engine* e = engine()) shared(*e).touchPanelLook = {0, 0};
}

void TouchLook::step() {
  // At sensitivity 0.1, drags of 10 and 20 px give 3.
  look_delta = pending_ * sensitivity;
  pending_ = {0, 0};
  if (engine::Engine* e = engine()) shared(*e).touchPanelLook = look_delta;
}

}  // namespace kit
