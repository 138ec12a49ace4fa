/*
 * Turns a pointer position or a given number into a stepped value between min and max, then places
 * the knob and fill to match. The pointer path goes through set() as well, so both obey the same
 * limits.
 */
#include "game/settings/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

void Slider::set(float v) {
  if (!std::isfinite(v)) return;
  v = std::clamp(v, min, max);
  // Steps count from min. Rounding can pass max, hence the second clamp: with 0..1 and step 0.35,
  // 1 rounds to 1.05 and comes back to 1.
  if (step > 0) v = std::clamp(min + std::round((v - min) / step) * step, min, max);
  value = v;
  place_knob();
}

void Slider::place_knob() {
  const float t = max > min ? (value - min) / (max - min) : 0;
  if (knob) {
    knob->anchor_min = knob->anchor_max = {t, 0.5f};
    knob->anchored_position = {0, 0};
  }
  if (fill) {
    fill->anchor_min = {0, 0};
    fill->anchor_max = {t, 1};
    fill->size_delta = {0, 0};
    fill->anchored_position = {0, 0};
    fill->pivot = {0, 0.5f};
  }
}

void Slider::from_pointer(const engine::ui::PointerEvent& e) {
  engine::ui::RectTransform* rt = track ? track : object().get_component<engine::ui::RectTransform>();
  if (!rt) return;
  const engine::ui::Rect r = rt->screen_rect();
  if (r.width <= 0) return;
  const float t = std::clamp((e.position.x - r.x) / r.width, 0.0f, 1.0f);
  const float before = value;
  set(min + t * (max - min));
  if (value != before)
    for (auto& f : std::vector(on_change)) f(value);
}

void Slider::remap_refs(engine::RefRemap& r) {
  r(track);
  r(knob);
  r(fill);
}

}  // namespace game
