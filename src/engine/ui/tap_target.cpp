/*
 * Finds the point where a tap reaches a control, or explains why none would. An empty result means
 * success, and `at` is written only then.
 */
#include "engine/input/tap_target.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

std::string locate_tap(Engine& engine, SceneObject& control, const std::string& name, Vec2& at) {
  ui::RectTransform* rt = control.get_component<ui::RectTransform>();
  const ui::Canvas* canvas = rt ? rt->root_canvas() : nullptr;
  if (!rt || !canvas) return "'" + name + "' is not an interface control";
  if (!canvas->visible()) return "the canvas of '" + name + "' is hidden";
  if (auto* b = control.get_component<ui::Button>(); b && !b->is_interactable())
    return "button '" + name + "' is not interactable";
  const Vec2 centre = rt->screen_center();
  SceneObject* hit = engine.system<ui::UiSystem>().hit_test(centre);
  // A hit on a descendant counts as the control's own, such as a label lying over its button. Any
  // other element at the centre is reported by name.
  if (!hit || (hit != &control && !hit->is_descendant_of(control)))
    return "'" + name + "' is covered by '" + (hit ? hit->name : std::string("nothing that takes a tap")) + "'";
  at = centre;
  return {};
}

}  // namespace engine
