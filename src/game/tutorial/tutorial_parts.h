#pragma once
// Small null-safe operations on the tutorial's scene references: it has many, and each may be
// missing from a scene (the controller says so once, at start).
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/approach.h"

namespace game::tutorial_parts {

using engine::ui::set_text;

inline void set_active(engine::SceneObject* obj, bool on) {
  if (obj) obj->set_active(on);
}
inline void set_active(engine::Component* c, bool on) {
  if (c) c->object().set_active(on);
}

inline engine::ui::CanvasGroup* group_of(engine::SceneObject* obj) {
  return obj ? obj->get_component<engine::ui::CanvasGroup>() : nullptr;
}
inline float group_alpha_of(engine::SceneObject* obj) {
  const engine::ui::CanvasGroup* g = group_of(obj);
  return g ? g->alpha : 0;
}
inline void set_group_alpha_toward(engine::SceneObject* obj, float target, float t) {
  if (engine::ui::CanvasGroup* g = group_of(obj)) g->alpha = approach(g->alpha, target, t);
}
// Interactable and blocking pointer rays, together.
inline void set_group_switches(engine::SceneObject* obj, bool on) {
  if (engine::ui::CanvasGroup* g = group_of(obj)) {
    g->interactable = on;
    g->blocks_raycasts = on;
  }
}

inline void set_trigger_enabled(engine::SceneObject* obj, bool on) {
  if (!obj) return;
  if (auto* t = obj->get_component<engine::ui::EventTrigger>()) t->set_enabled(on);
}

inline void set_size(engine::ui::RectTransform* rt, engine::Vec2 size) {
  if (rt) rt->set_size(size);
}

// The text of the `index`th child of `panel` ("" when there is no such child or text).
inline std::string child_text(const engine::SceneObject& panel, std::size_t index) {
  const engine::SceneObject* c = panel.child(index);
  const auto* t = c ? c->get_component<engine::ui::Text>() : nullptr;
  return t ? t->text : std::string();
}

}  // namespace game::tutorial_parts
