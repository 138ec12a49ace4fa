/*
 * Reduces pointer events, interactability and selection to one state and fades the target
 * graphic's tint towards that state's colour. The pointer handlers update a count and a flag, then
 * call apply_tint() to aim the fade; step() aims it again before advancing it, which also catches
 * changes that send no pointer event, such as a canvas group being switched off. Enabling skips
 * the fade, and clicks run through press().
 */
#include "engine/ui/button.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

// Copies the settings but leaves the pointer and fade fields at their defaults, so a clone made in
// the middle of a press starts unpressed. target_graphic is copied as it stands and is offered to
// the remapper in remap_refs().
Button::Button(const Button& o)
    : Cloneable<Button>(o),
      PointerDownHandler(o),
      PointerUpHandler(o),
      PointerClickHandler(o),
      PointerEnterHandler(o),
      PointerExitHandler(o),
      interactable(o.interactable),
      transition(o.transition),
      colors(o.colors),
      target_graphic(o.target_graphic),
      on_click(o.on_click) {}

bool Button::is_interactable() const { return interactable && group_interactable(object()); }

// The order of the tests is the priority: a selected button held down shows pressed, and one that
// is both selected and hovered shows selected.
SelectionState Button::state() const {
  if (!is_interactable()) return SelectionState::disabled;
  if (pointer_down_) return SelectionState::pressed;
  if (Engine* e = engine())
    if (auto* ui = e->find_system<UiSystem>(); ui && ui->selected() == &object()) return SelectionState::selected;
  if (pointers_inside_ > 0) return SelectionState::highlighted;
  return SelectionState::normal;
}

void Button::press() {
  if (!is_active_and_enabled() || !is_interactable()) return;
  const auto listeners = on_click;  // a listener may replace the list
  for (const auto& f : listeners)
    if (f) f();
}

Color Button::target_tint() const {
  Color c;
  switch (state()) {
    case SelectionState::normal: c = colors.normal; break;
    case SelectionState::highlighted: c = colors.highlighted; break;
    case SelectionState::pressed: c = colors.pressed; break;
    case SelectionState::selected: c = colors.selected; break;
    case SelectionState::disabled: c = colors.disabled; break;
  }
  return c * colors.color_multiplier;
}

void Button::apply_tint(bool instant) {
  if (transition != ButtonTransition::color_tint) return;
  const Color want = target_tint();
  if (instant || !tint_started_ || colors.fade_duration <= 0) {
    tint_from_ = tint_to_ = tint_now_ = want;
    // Setting the elapsed time to the full duration marks the fade as finished, so step() does not
    // advance it.
    tint_elapsed_ = colors.fade_duration;
    tint_started_ = true;
  } else if (!(want == tint_to_)) {
    // A new fade starts from the tint now shown, so a change halfway through does not jump. It
    // starts only when the goal differs from tint_to_; otherwise the calls from step() would keep
    // restarting it.
    tint_from_ = tint_now_;
    tint_to_ = want;
    tint_elapsed_ = 0;
  }
  if (target_graphic) target_graphic->tint = tint_now_;
}

void Button::wake() {
  if (!target_graphic) target_graphic = object().get_component<Graphic>();
}

void Button::on_enable() { apply_tint(true); }

void Button::on_disable() {
  // Forgets pointers seen before disabling, so the button does not come back pressed or
  // highlighted because of them.
  pointers_inside_ = 0;
  pointer_down_ = false;
}

void Button::step() {
  if (transition != ButtonTransition::color_tint) return;
  apply_tint(false);
  if (tint_elapsed_ < colors.fade_duration) {
    Engine* e = engine();
    tint_elapsed_ += e ? e->time().unscaled_delta() : 0.0f;
    // With a 0.1 s fade and 0.025 s elapsed, t is 0.25; the clamp holds a last step that
    // overshoots at 1.
    const float t = colors.fade_duration > 0 ? clamp01(tint_elapsed_ / colors.fade_duration) : 1.0f;
    tint_now_ = lerp(tint_from_, tint_to_, t);
  } else {
    tint_now_ = tint_to_;
  }
  if (target_graphic) target_graphic->tint = tint_now_;
}

void Button::remap_refs(RefRemap& r) { r(target_graphic); }

void Button::on_pointer_down(const PointerEvent&) {
  if (!is_interactable()) return;
  pointer_down_ = true;
  apply_tint(false);
}

void Button::on_pointer_up(const PointerEvent&) {
  // Cleared without asking whether the button is interactable, so one switched off during a press
  // does not stay down.
  pointer_down_ = false;
  apply_tint(false);
}

void Button::on_pointer_click(const PointerEvent&) { press(); }

void Button::on_pointer_enter(const PointerEvent&) {
  // A count rather than a flag: when one of two pointers leaves, the other still keeps the button
  // highlighted.
  ++pointers_inside_;
  apply_tint(false);
}

void Button::on_pointer_exit(const PointerEvent&) {
  // An exit may arrive after on_disable() reset the count; going below zero would make the next
  // enter go unnoticed.
  if (pointers_inside_ > 0) --pointers_inside_;
  apply_tint(false);
}

}  // namespace engine::ui
