#pragma once
// Keys and mouse buttons that press the on-screen controls, so a desktop plays with the very
// controls a phone does and every key does exactly what its control does, gates included (a
// control that is hidden, locked or covered by a window is not pressed by its key either).
//
// A key presses the first of its controls that a tap could press now: active, not covered at
// its middle by another element, and (for a button) interactable; a control with an event
// trigger instead of a button gets a press and a release. Mouse buttons count only while the
// pointer is captured: otherwise the mouse is a finger on the interface already.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/key.h"

namespace engine {
class SceneObject;
}

namespace game {

class ControlKeys : public engine::Cloneable<ControlKeys> {
 public:
  struct Binding {
    engine::Key key = engine::Key::none;
    std::vector<engine::SceneObject*> controls;  // tried in order
  };
  std::vector<Binding> bindings;
  std::vector<engine::SceneObject*> wheel_up;    // a notch of the scroll wheel up
  std::vector<engine::SceneObject*> wheel_down;  // ... down
  // A key for something no single control does (a number key for a weapon slot): it acts only
  // when `gate`, the control closest to it, could be pressed now.
  struct Action {
    engine::Key key = engine::Key::none;
    engine::SceneObject* gate = nullptr;
    std::function<void()> act;
  };
  std::vector<Action> actions;

  // Whether a tap could press the control now (active, reached at its middle, interactable).
  bool pressable(engine::SceneObject& control) const;
  // Presses the first control of `controls` that can be pressed now; false when none could.
  bool press_first(const std::vector<engine::SceneObject*>& controls);

  void step() override;
  void remap_refs(engine::RefRemap& r) override;
};

}  // namespace game
