/*
 * Places touch controls from a layout, both in play and in the editor, through the one function
 * place_touch_control(). In play, the applier compares the settings version and screen size each
 * frame and lays the controls out again when either differs. In the editor, handles turn presses
 * and drags into calls on the editor, which changes its own copy of the layout, stores it whole
 * and redraws the faces from it. Stored centres are fractions of the area, while default offsets,
 * diameters and the grid are in canvas units, so conversions between the two run through the
 * editor's code.
 */
#include "game/settings/touch_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/approach.h"
#include "game/settings/slider.h"

namespace game {

void place_touch_control(engine::ui::RectTransform& rect, const TouchControlInfo& info, const TouchLayout& layout) {
  rect.pivot = {0.5f, 0.5f};
  float scale = 1;
  if (auto it = layout.places.find(info.name); it != layout.places.end()) {
    // Both anchors on one point with a zero offset put the centred pivot exactly on the stored
    // fraction, whatever the screen size.
    rect.anchor_min = rect.anchor_max = it->second.centre;
    rect.anchored_position = {0, 0};
    scale = it->second.scale;
  } else {
    rect.anchor_min = rect.anchor_max = info.anchor;
    rect.anchored_position = info.offset;
  }
  rect.set_size(engine::Vec2(info.diameter * scale));
}

// ---------------------------------------------------------------------------------------------

void TouchLayoutApplier::apply() {
  engine::Engine* e = engine();
  if (!e) return;
  Settings& s = settings(*e);
  // The version and size are noted here so that step() can tell when this work is out of date.
  version_ = s.version();
  width_ = e->screen().width();
  height_ = e->screen().height();
  const TouchLayout layout = s.layout(s.current_aspect());
  for (TouchControl& c : controls)
    if (c.rect) place_touch_control(*c.rect, c.info, layout);
  opacity_ = layout.opacity;
  if (group) group->alpha = hidden_ ? 0.0f : opacity_;
}

// keys_since_ is negative until a key or captured pointer starts keyboard play, and later keys do
// not move it. With hide_after 4 and a first key at 10 s, the controls hide at 14 s even if no
// other key follows. A touch clears both the timer and the hidden state.
void TouchLayoutApplier::step() {
  engine::Engine* e = engine();
  if (!e) return;
  if (settings(*e).version() != version_ || e->screen().width() != width_ || e->screen().height() != height_) apply();
  const engine::Input& in = e->system<engine::Input>();
  const double now = e->time().unscaled_now();
  bool touched = false;
  // Touches made by the mouse are left out, or clicking on a desktop would keep bringing the
  // controls back.
  for (const engine::Touch& t : in.touches()) touched |= !t.from_mouse;
  if (touched) {
    keys_since_ = -1;
    hidden_ = false;
  } else if (in.any_key_down() || in.pointer_captured()) {
    if (keys_since_ < 0) keys_since_ = now;
  }
  if (hide_after > 0 && keys_since_ >= 0 && now - keys_since_ >= hide_after) hidden_ = true;
  if (group) group->alpha = approach(group->alpha, hidden_ ? 0.0f : opacity_, 6 * e->time().unscaled_delta());
}

void TouchLayoutApplier::remap_refs(engine::RefRemap& r) {
  for (TouchControl& c : controls) r(c.rect);
  r(group);
}

// ---------------------------------------------------------------------------------------------

engine::Vec2 TouchLayoutEditor::screen_size() const {
  // The area the faces are placed in (the screen less its safe margins), so a face moves with
  // the finger that drags it.
  for (const TouchControl& c : controls)
    if (c.rect)
      if (const engine::SceneObject* parent = c.rect->object().parent())
        if (const auto* area = parent->get_component<engine::ui::RectTransform>()) {
          // An area under one pixel either way is passed over, since callers divide by this size;
          // the whole screen then stands in.
          const engine::ui::Rect r = area->screen_rect();
          if (r.width >= 1 && r.height >= 1) return r.size();
        }
  engine::Engine* e = engine();
  if (!e) return {1280, 720};
  return {static_cast<float>(std::max(1, e->screen().width())), static_cast<float>(std::max(1, e->screen().height()))};
}

// Screen pixels per canvas unit: dividing a pixel size by it gives canvas units.
float TouchLayoutEditor::canvas_scale() const {
  for (const TouchControl& c : controls)
    if (c.rect)
      if (auto* canvas = c.rect->root_canvas()) return canvas->scale_factor();
  return 1;
}

ControlPlace TouchLayoutEditor::place_of(int index) const {
  if (index < 0 || index >= static_cast<int>(controls.size())) return {};
  const TouchControl& c = controls[static_cast<std::size_t>(index)];
  if (auto it = layout.places.find(c.info.name); it != layout.places.end()) return it->second;
  // The default place, as a fraction of this screen.
  const engine::Vec2 units = screen_size() / canvas_scale();
  // On a 1280x720 area at canvas scale 1, anchor (1, 0) with offset (-100, 100) gives about (0.92,
  // 0.14).
  const engine::Vec2 centre = c.info.anchor + c.info.offset / units;
  return {glm::clamp(centre, engine::Vec2(0), engine::Vec2(1)), 1};
}

void TouchLayoutEditor::open() {
  engine::Engine* e = engine();
  if (!e) return;
  aspect = settings(*e).current_aspect();
  layout = settings(*e).layout(aspect);
  // A selection kept from an earlier opening is dropped if the list no longer reaches it, because
  // refresh() indexes controls with it.
  if (selected >= static_cast<int>(controls.size())) selected = -1;
  refresh();
}

void TouchLayoutEditor::refresh() {
  for (TouchControl& c : controls)
    if (c.rect) place_touch_control(*c.rect, c.info, layout);
  if (group) group->alpha = layout.opacity;
  // Slider::set() does not run on_change, so showing the stored values here cannot lead back into
  // store().
  if (opacity_slider) opacity_slider->set(layout.opacity);
  if (size_slider) size_slider->set(place_of(selected).scale);
  if (snap_mark) snap_mark->text = snap ? "X" : "";
  if (status) {
    std::string s = "Layout for " + aspect + " screens";
    if (selected >= 0) s += ": " + controls[static_cast<std::size_t>(selected)].info.caption;
    else s += ": tap a control to pick it";
    engine::ui::set_text(status, s);
  }
}

void TouchLayoutEditor::store() {
  if (engine::Engine* e = engine()) settings(*e).set_layout(aspect, layout);
  refresh();
}

void TouchLayoutEditor::select(int index) {
  selected = index >= 0 && index < static_cast<int>(controls.size()) ? index : -1;
  refresh();
}

void TouchLayoutEditor::drag(int index, engine::Vec2 start_px, engine::Vec2 now_px, bool begin) {
  if (index < 0 || index >= static_cast<int>(controls.size())) return;
  // The place is taken once, at the start, and each later call adds the whole movement since the
  // press. Rounding to the grid therefore never builds up, and slow movements smaller than a grid
  // step still count.
  if (begin) drag_from_ = place_of(index);
  const engine::Vec2 screen = screen_size();
  engine::Vec2 centre = drag_from_.centre + (now_px - start_px) / screen;
  if (snap && grid > 0) {
    // Snap in canvas units, the units the layout is drawn in, so the grid is even on any screen.
    const engine::Vec2 units = screen / canvas_scale();
    // With 1280 units across and a grid of 20, a centre of 0.33 is 422.4 units, snaps to 420 and
    // becomes about 0.328.
    centre = glm::round(centre * units / grid) * grid / units;
  }
  ControlPlace p = drag_from_;
  p.centre = glm::clamp(centre, engine::Vec2(0), engine::Vec2(1));
  const std::string& name = controls[static_cast<std::size_t>(index)].info.name;
  // While snapping, many drag events land on the same grid point, and this saves storing each one.
  // The count comes first because indexing a missing name would add an entry.
  if (layout.places.count(name) && layout.places[name] == p) return;
  layout.places[name] = p;
  store();
}

void TouchLayoutEditor::set_scale(float scale) {
  if (selected < 0 || !std::isfinite(scale)) return;
  // For a control still at its default, place_of() supplies the centre, so resizing it also
  // records where it stands.
  ControlPlace p = place_of(selected);
  p.scale = std::clamp(scale, kMinControlScale, kMaxControlScale);
  layout.places[controls[static_cast<std::size_t>(selected)].info.name] = p;
  store();
}

void TouchLayoutEditor::set_opacity(float opacity) {
  if (!std::isfinite(opacity)) return;
  layout.opacity = std::clamp(opacity, kMinControlOpacity, kMaxControlOpacity);
  store();
}

void TouchLayoutEditor::toggle_snap() {
  snap = !snap;
  refresh();
}

void TouchLayoutEditor::reset() {
  layout = {};
  if (engine::Engine* e = engine()) settings(*e).reset_layout(aspect);
  refresh();
}

void TouchLayoutEditor::step() {
  // Two fingers down anywhere on the editor pinch the selected control.
  engine::Engine* e = engine();
  if (!e || selected < 0) return;
  const auto& touches = e->system<engine::Input>().touches();
  const engine::Touch* a = nullptr;
  const engine::Touch* b = nullptr;
  int down = 0;
  for (const engine::Touch& t : touches) {
    if (t.from_mouse || t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::canceled) continue;
    (down == 0 ? a : b) = &t;
    // A third finger ends the count above two, which cancels the pinch.
    if (++down > 2) break;
  }
  if (down != 2) {
    // Forgetting the distance makes the next pinch start afresh: its first frame only records the
    // spread and changes no size.
    pinch_distance_ = 0;
    return;
  }
  const float d = glm::length(a->position - b->position);
  if (pinch_distance_ > 1 && d > 1) {
    // The change is relative to the last frame: fingers going from 200 to 210 px apart give 1.05,
    // so scale 1 becomes 1.05 within the limits.
    const float ratio = d / pinch_distance_;
    if (std::abs(ratio - 1) > 1e-4f) set_scale(place_of(selected).scale * ratio);
  }
  pinch_distance_ = d;
}

void TouchLayoutEditor::remap_refs(engine::RefRemap& r) {
  for (TouchControl& c : controls) r(c.rect);
  r(group);
  r(size_slider);
  r(opacity_slider);
  r(status);
  r(snap_mark);
}

// ---------------------------------------------------------------------------------------------

void TouchControlHandle::on_pointer_down(const engine::ui::PointerEvent& e) {
  // Drags from a pointer other than the last one to press this face are ignored.
  pointer_ = e.pointer_id;
  if (editor) editor->select(index);
}

void TouchControlHandle::on_begin_drag(const engine::ui::PointerEvent& e) {
  if (editor && e.pointer_id == pointer_) editor->drag(index, e.press_position, e.position, true);
}

void TouchControlHandle::on_drag(const engine::ui::PointerEvent& e) {
  if (editor && e.pointer_id == pointer_) editor->drag(index, e.press_position, e.position, false);
}

void TouchControlHandle::remap_refs(engine::RefRemap& r) { r(editor); }

}  // namespace game
