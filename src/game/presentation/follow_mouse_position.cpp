#include "game/presentation/follow_mouse_position.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

void FollowMousePosition::step() {
  engine::Engine* e = engine();
  if (!e) return;
  const engine::Vec2 p = e->system<engine::Input>().pointer_position();
  transform().set_position({p.x, p.y, 0});
  // Interface elements are placed by their rectangle, not their transform: move the pivot by
  // the distance still to go, in the canvas's units.
  if (auto* rt = object().get_component<engine::ui::RectTransform>()) {
    const engine::Vec2 pivot_px = rt->to_screen().apply({0, 0});
    float scale = 1;
    if (auto* canvas = rt->root_canvas()) scale = canvas->scale_factor();
    if (scale > 0) rt->anchored_position += (p - pivot_px) / scale;
  }
}

}  // namespace game
