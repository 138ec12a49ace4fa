#pragma once
// A push button: a target graphic tinted by the button's state, and a list of actions run when
// it is clicked. Pressing an interactable button also makes it the selected control.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

class Graphic;

// The colours of a button's states. The tint shown is the state's colour × color_multiplier,
// reached over fade_duration seconds of real (unscaled) time, so buttons answer while the game
// is frozen.
struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color highlighted = Color::from_bytes(245, 245, 245);
  Color pressed = Color::from_bytes(200, 200, 200);
  Color selected = Color::from_bytes(245, 245, 245);
  Color disabled = Color::from_bytes(200, 200, 200, 128);
  float color_multiplier = 1;       // [Limit: 1..5]
  float fade_duration = 0.1f;       // [Units: s] [Limit: >= 0]
  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

enum class SelectionState { normal, highlighted, pressed, selected, disabled };

enum class ButtonTransition {
  none,        // the target graphic's tint is left alone
  color_tint,  // the target graphic is tinted by the colour block
};

class Button : public Cloneable<Button>,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
 public:
  bool interactable = true;
  ButtonTransition transition = ButtonTransition::color_tint;
  ColorBlock colors;
  // The graphic that shows the state; null: the first graphic on the button's own object,
  // found when the button wakes.
  Graphic* target_graphic = nullptr;
  // Run in order on each click. A listener may change the list; the click runs the list as it
  // was when the click began.
  std::vector<std::function<void()>> on_click;

  // The button's own switch and every canvas group above it.
  bool is_interactable() const;
  SelectionState state() const;
  // Runs the on_click list as a click would (if interactable), without selecting.
  void press();

  // The tint the target graphic shows now.
  Color current_tint() const { return tint_now_; }

  void wake() override;
  void on_enable() override;
  void on_disable() override;
  void step() override;
  void remap_refs(RefRemap& r) override;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_click(const PointerEvent& e) override;
  void on_pointer_enter(const PointerEvent& e) override;
  void on_pointer_exit(const PointerEvent& e) override;

  Button() = default;
  Button(const Button& o);

 private:
  Color target_tint() const;
  void apply_tint(bool instant);

  int pointers_inside_ = 0;
  bool pointer_down_ = false;
  Color tint_from_{1, 1, 1, 1};
  Color tint_to_{1, 1, 1, 1};
  Color tint_now_{1, 1, 1, 1};
  float tint_elapsed_ = 0;
  bool tint_started_ = false;
};

}  // namespace engine::ui
