#pragma once
// The helpers every scene controller uses on its panels: a panel is an object with a canvas
// group, faded in and out a little every frame and switched to take or pass touches. Each takes
// a null panel (a layout without it) and does nothing.
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

inline engine::ui::CanvasGroup* group_of(engine::SceneObject* panel) {
  return panel ? panel->get_component<engine::ui::CanvasGroup>() : nullptr;
}

// The panel's canvas-group alpha, 0 when it has none.
float group_alpha_of(engine::SceneObject* panel);
// Moves the alpha toward `target` by approach(alpha, target, t).
void approach_group_alpha(engine::SceneObject* panel, float target, float t);
// Whether the panel's controls take touches and its elements stop them.
void set_group_switches(engine::SceneObject* panel, bool on);

inline void set_active(engine::SceneObject* obj, bool on) {
  if (obj) obj->set_active(on);
}
inline void set_size(engine::ui::RectTransform* rt, engine::Vec2 size) {
  if (rt) rt->set_size(size);
}

}  // namespace game
