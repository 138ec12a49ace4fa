#pragma once
// A horizontal slider: a finger (or the mouse) that lands on its track or drags its knob sets
// the value from where it is along the track, in steps of `step` between `min` and `max`.
// on_change runs after each change the pointer makes (not after set()).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

class Slider : public engine::Cloneable<Slider>,
               public engine::ui::PointerDownHandler,
               public engine::ui::DragHandler {
 public:
  engine::ui::RectTransform* track = nullptr;  // its own rectangle when null
  engine::ui::RectTransform* knob = nullptr;   // moved along the track; a child of the track's object
  engine::ui::RectTransform* fill = nullptr;   // optional: stretched from the left to the knob
  float min = 0, max = 1;                      // [Limit: min < max]
  float step = 0;                              // 0: no steps
  float value = 0;
  std::vector<std::function<void(float)>> on_change;

  // Sets the value (clamped, stepped) and moves the knob, without running on_change.
  void set(float v);

  void on_pointer_down(const engine::ui::PointerEvent& e) override { from_pointer(e); }
  void on_begin_drag(const engine::ui::PointerEvent& e) override { from_pointer(e); }
  void on_drag(const engine::ui::PointerEvent& e) override { from_pointer(e); }
  void on_end_drag(const engine::ui::PointerEvent&) override {}
  void start() override { set(value); }
  void remap_refs(engine::RefRemap& r) override;

 private:
  void from_pointer(const engine::ui::PointerEvent& e);
  void place_knob();
};

}  // namespace game
