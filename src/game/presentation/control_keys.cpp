/*
 * Polls the input each step and turns keys, mouse buttons and wheel notches into presses of
 * interface controls. Bindings and the wheel go through press_first, which tests each candidate
 * with pressable and stops at the first success; actions use pressable on their gate and then call
 * their own function. Bindings are handled one by one, so several can fire in one step.
 */
#include "game/presentation/control_keys.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game {

namespace {

bool is_mouse(engine::Key k) { return k == engine::Key::mouse0 || k == engine::Key::mouse1 || k == engine::Key::mouse2; }

// The element a tap at the control's middle would reach is the control or one of its children.
bool reachable(engine::Engine& e, engine::SceneObject& control) {
  const auto* rect = control.get_component<engine::ui::RectTransform>();
  const auto* ui = e.find_system<engine::ui::UiSystem>();
  if (!rect || !ui) return false;
  // The hit may be a label or icon inside the control, so its parents are climbed until the
  // control turns up; a hit elsewhere runs out of parents.
  for (engine::SceneObject* hit = ui->hit_test(rect->screen_center()); hit; hit = hit->parent())
    if (hit == &control) return true;
  return false;
}

}  // namespace

bool ControlKeys::pressable(engine::SceneObject& c) const {
  engine::Engine* e = engine();
  if (!e || !c.active_in_hierarchy() || !reachable(*e, c)) return false;
  // A button decides alone: when it is not interactable, an event trigger on the same object is
  // not consulted.
  if (const auto* b = c.get_component<engine::ui::Button>()) return b->is_interactable();
  const auto* t = c.get_component<engine::ui::EventTrigger>();
  return t && t->enabled();
}

bool ControlKeys::press_first(const std::vector<engine::SceneObject*>& controls) {
  for (engine::SceneObject* c : controls) {
    if (!c || !pressable(*c)) continue;
    if (auto* b = c->get_component<engine::ui::Button>()) {
      b->press();
      return true;
    }
    if (auto* t = c->get_component<engine::ui::EventTrigger>()) {
      engine::ui::PointerEvent ev;
      ev.pointer_id = engine::Input::kMousePointerId;
      // The rectangle needs no check here, because pressable has already refused a control without
      // one.
      ev.position = ev.press_position = c->get_component<engine::ui::RectTransform>()->screen_center();
      ev.hit = c;
      t->on_pointer_down(ev);
      t->on_pointer_up(ev);
      return true;
    }
  }
  return false;
}

void ControlKeys::step() {
  engine::Engine* e = engine();
  if (!e) return;
  const engine::Input& in = e->system<engine::Input>();
  for (const Binding& b : bindings) {
    if (b.key == engine::Key::none || !in.key_down(b.key)) continue;
    if (is_mouse(b.key) && !in.pointer_captured()) continue;
    press_first(b.controls);
  }
  const float scroll = in.axis("Mouse ScrollWheel");
  if (scroll > 0) press_first(wheel_up);
  else if (scroll < 0) press_first(wheel_down);
  for (const Action& a : actions)
    if (a.key != engine::Key::none && in.key_down(a.key) && a.gate && a.act && pressable(*a.gate)) a.act();
}

void ControlKeys::remap_refs(engine::RefRemap& r) {
  for (Binding& b : bindings) r(b.controls);
  r(wheel_up);
  r(wheel_down);
  for (Action& a : actions) r(a.gate);
}

}  // namespace game
