/*
 * Works out a canvas's scale, rectangles and visibility by walking up the object tree, and
 * combines the canvas groups above an object. Scale and rectangle queries go to the root canvas
 * first, so a nested canvas answers with the root's settings and not its own. Registration as a
 * part lasts from wake to destroy, while a canvas's place in the UI system follows enable and
 * disable. The three group queries share one upward walk, for_groups().
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

bool Canvas::is_root() const {
  for (const SceneObject* o = object().parent(); o; o = o->parent())
    if (o->get_component<Canvas>()) return false;
  return true;
}

// The walk goes on past the first canvas it meets and keeps the last, so the topmost one wins,
// whether or not its component is enabled.
const Canvas& Canvas::root() const {
  const Canvas* found = this;
  for (const SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* c = o->get_component<Canvas>()) found = c;
  return *found;
}

float Canvas::scale_factor() const {
  const Canvas& r = root();
  if (r.render_mode != RenderMode::screen_overlay) return 1;
  Engine* e = r.engine();
  const float w = e ? static_cast<float>(e->screen().width()) : r.reference_resolution.x;
  const float h = e ? static_cast<float>(e->screen().height()) : r.reference_resolution.y;
  // Sizes of zero or less have no usable ratio or logarithm; falling back to 1 also keeps
  // canvas_rect() from dividing by zero.
  if (r.reference_resolution.x <= 0 || r.reference_resolution.y <= 0 || w <= 0 || h <= 0) return 1;
  const float m = clamp01(r.match_width_or_height);
  // Blending in log space keeps the result between the two ratios for any aspect.
  const float lw = std::log2(w / r.reference_resolution.x);
  const float lh = std::log2(h / r.reference_resolution.y);
  // For a 2400 × 1080 screen, a 1280 × 720 reference and match 0.5, the ratios 1.875 and 1.5 blend
  // to their geometric mean, about 1.68.
  return std::exp2(lw * (1 - m) + lh * m);
}

Rect Canvas::canvas_rect() const {
  const Canvas& r = root();
  if (r.render_mode == RenderMode::world_space) {
    // The pivot sits at the origin: a size of 200 × 100 with pivot (0.5, 0.5) gives a rectangle
    // starting at (-100, -50).
    if (const auto* rt = r.object().get_component<RectTransform>())
      return {-rt->pivot.x * rt->size_delta.x, -rt->pivot.y * rt->size_delta.y, rt->size_delta.x, rt->size_delta.y};
    return {0, 0, r.reference_resolution.x, r.reference_resolution.y};
  }
  Engine* e = r.engine();
  const float s = scale_factor();
  if (!e) return {0, 0, r.reference_resolution.x, r.reference_resolution.y};
  Screen& screen = e->screen();
  return {0, 0, static_cast<float>(screen.width()) / s, static_cast<float>(screen.height()) / s};
}

float Canvas::safe_margin_units() const {
  const Canvas& root_canvas = root();
  Engine* e = root_canvas.engine();
  if (root_canvas.render_mode != RenderMode::screen_overlay || !e) return 0;
  const float margin = e->screen().safe_margin;
  // A stored value out of range is the settings' to report; here it only must not fold the layout.
  const float m = std::isfinite(margin) ? std::clamp(margin, 0.0f, Screen::kMaxSafeMargin) : 0.0f;
  // The margin is a fraction of the canvas width, so 0.05 on a 1280-unit canvas is 64 units at
  // each side.
  return canvas_rect().width * m;
}

Rect Canvas::safe_rect() const {
  Rect r = canvas_rect();
  const float m = safe_margin_units();
  // Moving the left edge in by m takes 2 × m off the width to bring the right edge in as well:
  // with m = 64, a 1280-unit width runs from 64 to 1216. The height stays whole.
  r.x += m;
  r.width -= 2 * m;
  return r;
}

bool Canvas::visible() const {
  if (!is_active_and_enabled()) return false;
  for (const SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* c = o->get_component<Canvas>(); c && !c->enabled()) return false;
  return true;
}

void Canvas::wake() { register_part(*this); }
void Canvas::on_destroy() { unregister_part(*this); }
void CanvasGroup::wake() { register_part(*this); }
void CanvasGroup::on_destroy() { unregister_part(*this); }

void Canvas::on_enable() {
  if (Engine* e = engine()) e->system<UiSystem>().add_canvas(*this);
}

// The UI system is looked up and tested for null, so disabling a canvas when there is none does
// nothing.
void Canvas::on_disable() {
  if (Engine* e = engine())
    if (auto* ui = e->find_system<UiSystem>()) ui->remove_canvas(*this);
}

namespace {
// Visits the enabled canvas groups from `obj` upward. Active objects are looked up in the UI
// system's records (no type tests); others, such as a panel not yet shown, by their components.
template <class F>
void for_groups(const SceneObject& obj, F&& f) {
  // A null ui selects the slower component scan below; that happens for inactive objects, for
  // those without an engine, and when no UI system is found.
  const UiSystem* ui = obj.active_in_hierarchy() && obj.engine() ? obj.engine()->find_system<UiSystem>() : nullptr;
  for (const SceneObject* o = &obj; o; o = o->parent()) {
    // Tested only after the whole object has been visited, so a group that ignores its parents
    // still counts itself and any other groups beside it.
    bool stop = false;
    auto visit = [&](const CanvasGroup& g) {
      // Returning before the ignore_parent_groups test means a disabled group cannot cut off the
      // groups above it.
      if (!g.enabled()) return;
      f(g);
      if (g.ignore_parent_groups) stop = true;
    };
    if (ui) {
      if (const UiParts* p = ui->parts(*o))
        for (const CanvasGroup* g : p->groups) visit(*g);
    } else {
      for (const auto& c : o->components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) visit(*g);
    }
    if (stop) return;
  }
}
}  // namespace

// Starts at 1, the result when there are no groups; an alpha of 0.5 under one of 0.8 gives 0.4.
float group_alpha(const SceneObject& obj) {
  float a = 1;
  for_groups(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

// One enabled group that is not interactable is enough to turn the result false; without groups it
// stays true.
bool group_interactable(const SceneObject& obj) {
  bool on = true;
  for_groups(obj, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool group_blocks_raycasts(const SceneObject& obj) {
  bool on = true;
  for_groups(obj, [&](const CanvasGroup& g) { on = on && g.blocks_raycasts; });
  return on;
}

}  // namespace engine::ui
