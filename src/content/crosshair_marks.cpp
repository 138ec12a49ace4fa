#include "content/crosshair_marks.h"

#include <string>

#include "content/ui_parts.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/hit_marker.h"

namespace content {

namespace ui = engine::ui;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using ui_parts::centred;

// The hit marker on the crosshair: each tick a bright bar on a darker one a little larger, so
// it reads on the sky and on a wall alike.
void build_hit_marker(SceneObject& hud) {
  SceneObject& root = hud.create_child("HitMarker");
  ui_parts::place(root, centred({0, 0}, {80, 80}));
  auto& marker = root.add_component<game::HitMarker>();
  struct Look {
    const char* name;
    Color color;
    Vec2 size;
  };
  const Look looks[2] = {{"HitMark", Color::from_bytes(255, 255, 255), {2.5f, 10}},
                         {"KillMark", Color::from_bytes(235, 40, 30), {3.5f, 15}}};
  for (int k = 0; k < 2; ++k) {
    SceneObject& mark = root.create_child(looks[k].name);
    ui_parts::fill_parent(mark);
    auto& g = ui_parts::canvas_group(mark, 0, false);
    auto& ticks = k == 0 ? marker.hit_ticks : marker.kill_ticks;
    for (std::size_t i = 0; i < 4; ++i) {
      // Up-right and down-left lean one way, the other two the other, each along its diagonal.
      const float turn = i % 2 == 0 ? -45.0f : 45.0f;
      ui::Image& shadow = ui_parts::panel(mark, "Tick" + std::to_string(i), Color{0, 0, 0, 0.55f},
                                          centred({0, 0}, looks[k].size + Vec2{2, 2}), false);
      shadow.object().transform().set_local_euler_angles({0, 0, turn});
      ui_parts::panel(shadow.object(), "Face", looks[k].color, centred({0, 0}, looks[k].size), false);
      ticks[i] = shadow.object().get_component<ui::RectTransform>();
    }
    (k == 0 ? marker.hit_group : marker.kill_group) = &g;
  }
}

}  // namespace content
