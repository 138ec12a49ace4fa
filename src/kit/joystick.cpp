#include "kit/joystick.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "kit/shared_state.h"
#include "kit/teardown.h"

namespace kit {

void Joystick::publish() {
  if (engine::Engine* e = engine()) shared(*e).joystickInputVector = input_vector;
}

float Joystick::canvas_scale() const {
  const engine::ui::RectTransform* rt = base ? base : object().get_component<engine::ui::RectTransform>();
  if (rt)
    if (auto* canvas = rt->root_canvas()) return canvas->scale_factor();
  return 1;
}

engine::Vec2 Joystick::centre_px() const {
  if (base) return base->screen_center();
  if (auto* rt = object().get_component<engine::ui::RectTransform>()) return rt->screen_center();
  return engine::Vec2(transform().position());
}

void Joystick::follow_point(engine::Vec2 screen_px) {
  if (!held_) return;
  const float range_px = handle_range * canvas_scale();
  engine::Vec2 offset = range_px > 0 ? (screen_px - centre_px()) / range_px : engine::Vec2(0, 0);
  const float len = glm::length(offset);
  if (len > 1) offset /= len;
  if (handle) handle->anchored_position = offset * handle_range;
  input_vector = glm::length(offset) < dead_zone ? engine::Vec2(0, 0) : offset;
  publish();
}

void Joystick::follow(const engine::ui::PointerEvent& e) {
  if (held_ && e.pointer_id == pointer_id_) follow_point(e.position);
}

void Joystick::start() {
  if (base && !rest_known_) {
    base_rest_ = base->anchored_position;
    rest_known_ = true;
  }
}

void Joystick::on_pointer_down(const engine::ui::PointerEvent& e) {
  if (held_) return;  // a second finger on the stick's area is not its own
  held_ = true;
  pointer_id_ = e.pointer_id;
  if (floating && base) {
    // Where the ring rests now (the player's layout may have moved it since the scene began).
    base_rest_ = base->anchored_position;
    rest_known_ = true;
    // A thumb on the ring itself works it where it is; anywhere else the ring comes to the
    // thumb, so the thumb starts at its centre.
    const float ring_radius_px = 0.5f * base->size().x * canvas_scale();
    if (glm::distance(e.position, base->screen_center()) > ring_radius_px)
      base->anchored_position += (e.position - base->screen_center()) / canvas_scale();
  }
  follow_point(e.position);
}

void Joystick::on_pointer_up(const engine::ui::PointerEvent& e) {
  if (held_ && e.pointer_id == pointer_id_) stop();
}

void Joystick::stop() {
  held_ = false;
  input_vector = {0, 0};
  if (handle) handle->anchored_position = {0, 0};
  if (floating && base && rest_known_) base->anchored_position = base_rest_;
  publish();
}

void Joystick::step() { publish(); }

void Joystick::remap_refs(engine::RefRemap& r) {
  r(handle);
  r(base);
}

void Joystick::on_disable() {
  // A stick switched off mid-drag must not leave the player walking.
  if (!held_) return;
  if (going_away(object())) handle = base = nullptr;  // the knob may already be gone
  stop();
}

}  // namespace kit
