#pragma once
// The on-screen controls' places: each scene's default (a corner and an offset from it, so the
// default fits any screen shape) and the player's own, kept per screen shape in the settings.
//
// TouchLayoutApplier puts a scene's controls where the player's layout for the current screen
// shape says (the default place for a control it does not list) and fades them all to its
// opacity; it looks again when the settings or the screen size change. After `hide_after` seconds
// of play with keys or mouse and no touch it fades them out, and the first touch brings them
// back (they still take that touch).
//
// TouchLayoutEditor is the settings page's editor: it shows a face of each control, which a
// finger drags to move (on a grid when `snap` is on) and a pinch or the size slider resizes;
// an opacity slider fades them; reset puts the default back. Every change is stored at once,
// in the layout of the current screen shape.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"
#include "game/settings/settings.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class Slider;

struct TouchControlInfo {
  std::string name;                // the control's object name and its key in a layout
  std::string caption;             // the short caption on its face
  engine::Vec2 anchor{0, 0};       // [Limit: 0..1] the screen corner (or edge point) it keeps to
  engine::Vec2 offset{0, 0};       // [Units: canvas units] from that point to its centre
  float diameter = 100;            // [Units: canvas units] at scale 1
};

struct TouchControl {
  TouchControlInfo info;
  engine::ui::RectTransform* rect = nullptr;
};

// Puts one control where `layout` says, or at its default place.
void place_touch_control(engine::ui::RectTransform& rect, const TouchControlInfo& info, const TouchLayout& layout);

class TouchLayoutApplier : public engine::Cloneable<TouchLayoutApplier> {
 public:
  std::vector<TouchControl> controls;
  engine::ui::CanvasGroup* group = nullptr;  // takes the layout's opacity
  float hide_after = 4;                      // [Units: s, real time] of keyboard play; 0 never hides

  bool hidden() const { return hidden_; }
  void apply();
  void start() override { apply(); }
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  std::uint64_t version_ = 0;
  int width_ = 0, height_ = 0;
  float opacity_ = TouchLayout::kDefaultOpacity;
  double keys_since_ = -1;  // real time of the first key of keyboard play since the last touch
  bool hidden_ = false;
};

class TouchLayoutEditor : public engine::Cloneable<TouchLayoutEditor> {
 public:
  std::vector<TouchControl> controls;          // the faces shown in the editor
  engine::ui::CanvasGroup* group = nullptr;    // the faces' opacity
  Slider* size_slider = nullptr;               // the selected control's scale
  Slider* opacity_slider = nullptr;
  engine::ui::Text* status = nullptr;          // which layout, which control
  engine::ui::Text* snap_mark = nullptr;       // "X" while snapping
  bool snap = true;
  float grid = 20;                             // [Units: canvas units] snapping step

  int selected = -1;
  TouchLayout layout;   // as stored for `aspect`
  std::string aspect;   // the screen shape being edited

  // Loads the current screen shape's layout and places the faces.
  void open();
  void select(int index);
  // Moves a control by a finger's movement (screen px) from where the drag began.
  void drag(int index, engine::Vec2 start_px, engine::Vec2 now_px, bool begin);
  void set_scale(float scale);    // the selected control
  void set_opacity(float opacity);
  void toggle_snap();
  void reset();
  // The place a control has now (from the layout or its default), as a layout entry.
  ControlPlace place_of(int index) const;

  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void store();
  void refresh();
  engine::Vec2 screen_size() const;  // of the area the faces are placed in [Units: px]
  float canvas_scale() const;
  ControlPlace drag_from_{};
  float pinch_distance_ = 0;
};

// Put on each face in the editor: passes presses and drags to the editor.
class TouchControlHandle : public engine::Cloneable<TouchControlHandle>,
                           public engine::ui::PointerDownHandler,
                           public engine::ui::DragHandler {
 public:
  TouchLayoutEditor* editor = nullptr;
  int index = 0;

  void on_pointer_down(const engine::ui::PointerEvent& e) override;
  void on_begin_drag(const engine::ui::PointerEvent& e) override;
  void on_drag(const engine::ui::PointerEvent& e) override;
  void on_end_drag(const engine::ui::PointerEvent&) override {}
  void remap_refs(engine::RefRemap& r) override;

 private:
  int pointer_ = 0;
};

}  // namespace game
