#pragma once
// The interface's frame work: pointer hits and event dispatch (in the UI stage, from the input
// system's touches and mouse), the selected control, and the draw list the renderer walks.
//
// Hit testing: among the graphics with raycast_target set, on active objects under visible
// canvases, whose canvas groups all block rays and whose rectangle contains the point, the one
// drawn last wins: higher canvas sort order first, then later in hierarchy order (children over
// their parents, later siblings over earlier ones). World-space canvases take no pointer hits.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;

// The interface components of one object. The UI system keeps one record per object that has
// any, filled by the components' wake and destroy hooks, so its per-frame walks need no type
// tests. Every component of an active object in a running scene has woken, so the record of an
// active object is complete.
struct UiParts {
  Canvas* canvas = nullptr;
  RectTransform* rect = nullptr;
  std::vector<CanvasGroup*> groups;
  std::vector<Graphic*> graphics;
};

// Called by the interface components from wake() and on_destroy().
void register_part(Component& c);
void unregister_part(Component& c);

// One element to draw, in draw order. The corners are screen pixels for a screen canvas and
// canvas units of the canvas object for a world-space canvas (the renderer then applies the
// canvas object's world transform). Fully transparent elements are listed too; the renderer
// may skip them. Pointers are valid for the frame.
struct DrawItem {
  const Graphic* graphic = nullptr;  // a Text, Image or RawImage (dynamic_cast to tell)
  const Canvas* canvas = nullptr;    // the root canvas
  Vec2 corners[4];                   // bottom-left, top-left, top-right, bottom-right
  Color color;                       // draw_color(): colour × tint × group alpha
  float scale = 1;                   // screen pixels per canvas unit (font sizes scale by it)
};

class UiSystem : public System {
 public:
  explicit UiSystem(Engine& engine);

  void ui_stage() override;
  void scene_replaced(Scene& now_running) override;

  // --- selection ---
  SceneObject* selected() const { return selected_.get(); }
  void set_selected(SceneObject* obj) { selected_ = obj; }

  // --- queries ---
  // The top-most element that blocks pointer rays at a screen point, or null.
  SceneObject* hit_test(Vec2 screen_px) const;
  // Every blocking element under the point, top-most first.
  std::vector<SceneObject*> hit_test_all(Vec2 screen_px) const;
  bool is_over_ui(Vec2 screen_px) const { return hit_test(screen_px) != nullptr; }

  // Pointers move this far before a drag begins.
  float drag_threshold = 5;  // [Units: px]

  // Builds the draw list for this frame (clears `out` first). The renderer calls it once per
  // frame after late steps.
  void collect_draw_items(std::vector<DrawItem>& out) const;

  // Canvases register themselves while enabled on active objects.
  void add_canvas(Canvas& c);
  void remove_canvas(Canvas& c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }

  // The interface components of an active object (null when it has none).
  const UiParts* parts(const SceneObject& obj) const {
    auto it = parts_.find(&obj);
    return it == parts_.end() ? nullptr : &it->second;
  }
  void add_part(Component& c);
  void remove_part(Component& c);

 private:
  struct Pointer {
    int id = 0;
    bool alive = false;             // seen this frame
    bool pressed = false;
    Vec2 position{0, 0};
    Vec2 press_position{0, 0};
    std::vector<Weak<SceneObject>> hovered;  // enter path, hit element first
    Weak<SceneObject> press_hit;      // the element under the press
    Weak<SceneObject> down_target;    // took the down event
    Weak<SceneObject> click_target;   // would take the click
    Weak<SceneObject> drag_target;
    bool dragging = false;
  };

  void handle_pointer(Pointer& p, bool down_now, bool up_now, bool canceled, Vec2 pos, Vec2 delta);
  void update_hover(Pointer& p, SceneObject* hit, const PointerEvent& e);
  void clear_hover(Pointer& p, const PointerEvent& e);
  void press(Pointer& p, SceneObject* hit, const PointerEvent& e);
  void release(Pointer& p, SceneObject* hit, const PointerEvent& e, bool click_allowed);
  Pointer& pointer(int id);

  Engine& engine_;
  std::unordered_map<const SceneObject*, UiParts> parts_;
  std::vector<Canvas*> canvases_;   // registration order
  std::vector<Pointer> pointers_;
  Weak<SceneObject> selected_;
};

}  // namespace engine::ui
