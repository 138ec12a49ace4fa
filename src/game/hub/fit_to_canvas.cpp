/*
 * Sets the element's x and y scale to the tighter of the two safe-area ratios, writing the
 * transform only when the value changes.
 */
#include "game/hub/fit_to_canvas.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

float FitToCanvas::fit_scale() const {
  const auto* rt = object().get_component<engine::ui::RectTransform>();
  const engine::ui::Canvas* canvas = rt ? rt->root_canvas() : nullptr;
  if (!canvas || design_size.x <= 0 || design_size.y <= 0) return 1;
  const engine::ui::Rect r = canvas->safe_rect();
  // A 1600 x 720 safe area against 1280 x 720 gives min(1.25, 1) = 1, so the height decides.
  const float s = std::min(r.width / design_size.x, r.height / design_size.y);
  if (!(s > 0)) return 1;
  return grow ? s : std::min(s, 1.0f);
}

void FitToCanvas::fit() {
  const float s = fit_scale();
  if (transform().local_scale() != engine::Vec3{s, s, 1}) transform().set_local_scale({s, s, 1});
}

}  // namespace game
