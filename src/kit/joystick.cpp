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

void Joystick::follow(engine::Vec2 screen_px) {
  if (!held_) return;
  auto* base = object().get_component<engine::ui::RectTransform>();
  const engine::Vec2 centre = base ? base->screen_center() : engine::Vec2(transform().position());
  float scale = 1;
  if (base)
    if (auto* canvas = base->root_canvas()) scale = canvas->scale_factor();
  const float range_px = handle_range * scale;
  engine::Vec2 offset = range_px > 0 ? (screen_px - centre) / range_px : engine::Vec2(0, 0);
  const float len = glm::length(offset);
  if (len > 1) offset /= len;
  if (handle) handle->anchored_position = offset * handle_range;
  input_vector = glm::length(offset) < dead_zone ? engine::Vec2(0, 0) : offset;
  publish();
}

void Joystick::on_pointer_down(const engine::ui::PointerEvent& e) {
  held_ = true;
  pointer_id_ = e.pointer_id;
  follow(e.position);
}

void Joystick::on_pointer_up(const engine::ui::PointerEvent& e) {
  if (held_ && e.pointer_id == pointer_id_) stop();
}

void Joystick::stop() {
  held_ = false;
  input_vector = {0, 0};
  if (handle) handle->anchored_position = {0, 0};
  publish();
}

void Joystick::step() { publish(); }

void Joystick::remap_refs(engine::RefRemap& r) { r(handle); }

void Joystick::on_disable() {
  // A stick switched off mid-drag must not leave the player walking.
  if (!held_) return;
  if (going_away(object())) handle = nullptr;  // the knob may already be gone
  stop();
}

}  // namespace kit
