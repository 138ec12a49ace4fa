#pragma once
// Lists of actions run on pointer events over this element: the on-screen fire control, the
// joystick and look field, interface sounds. It answers whenever its component is enabled: the
// canvas groups' interactable switches gate buttons only. (A group that does not block rays
// still hides the trigger from pointers, since nothing beneath it is hit.)
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

class EventTrigger : public Cloneable<EventTrigger>,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public DragHandler {
 public:
  using Action = std::function<void(const PointerEvent&)>;
  // The lists run for the event of their name.
  std::vector<Action> down, up, click, enter, exit;
  std::vector<Action> begin_drag, drag, end_drag;

  void on_pointer_down(const PointerEvent& e) override { run(down, e); }
  void on_pointer_up(const PointerEvent& e) override { run(up, e); }
  void on_pointer_click(const PointerEvent& e) override { run(click, e); }
  void on_pointer_enter(const PointerEvent& e) override { run(enter, e); }
  void on_pointer_exit(const PointerEvent& e) override { run(exit, e); }
  void on_begin_drag(const PointerEvent& e) override { run(begin_drag, e); }
  void on_drag(const PointerEvent& e) override { run(drag, e); }
  void on_end_drag(const PointerEvent& e) override { run(end_drag, e); }

 private:
  static void run(const std::vector<Action>& list, const PointerEvent& e) {
    const auto copy = list;  // a listener may edit the list
    for (const auto& a : copy)
      if (a) a(e);
  }
};

}  // namespace engine::ui
