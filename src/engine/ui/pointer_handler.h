#pragma once
// Pointer events. A component that wants them implements one or more of the small interfaces
// below; the UI system finds them with dynamic_cast on the objects under the pointer.
//
// Delivery (UiSystem, once a frame in the UI stage):
//   enter / exit  to every object on the path from the hit element up to its canvas, as the
//                 pointer comes onto or leaves it (a touch enters when it lands and exits when
//                 it lifts; the mouse enters and exits as it moves)
//   down          to the nearest object, from the hit element upward, with a down handler
//   up            to the object that took the down, wherever the pointer is now
//   click         on release, to the nearest click handler above the pressed element if the
//                 pointer is still over it
//   drag          begin once the pointer has moved more than the drag threshold, then every
//                 frame it moves, then end on release; to the nearest drag handler
// Only enabled components on active objects receive events.
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

struct PointerEvent {
  int pointer_id = 0;          // the touch id, or Input::kMousePointerId for the mouse
  Vec2 position{0, 0};         // [Units: px] screen position now, origin bottom-left
  Vec2 delta{0, 0};            // [Units: px] movement since the last frame
  Vec2 press_position{0, 0};   // [Units: px] where the press began
  SceneObject* hit = nullptr;   // the element under the pointer (may be null); valid for the call
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void on_pointer_down(const PointerEvent& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void on_pointer_up(const PointerEvent& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void on_pointer_click(const PointerEvent& e) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void on_pointer_enter(const PointerEvent& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void on_pointer_exit(const PointerEvent& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void on_begin_drag(const PointerEvent& e) = 0;
  virtual void on_drag(const PointerEvent& e) = 0;
  virtual void on_end_drag(const PointerEvent& e) = 0;
};

}  // namespace engine::ui
