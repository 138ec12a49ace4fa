/*
 * Writes five layout fields of an object's RectTransform, adding the component when absent;
 * edge_to_edge, safe_inset, rotation and scale are left as they were.
 */
#include "engine/ui/placement.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform& place(SceneObject& obj, const Placement& p) {
  auto* rt = obj.get_component<RectTransform>();
  if (!rt) rt = &obj.add_component<RectTransform>();
  rt->anchor_min = p.anchor_min;
  rt->anchor_max = p.anchor_max;
  rt->pivot = p.pivot;
  rt->size_delta = p.size_delta;
  rt->anchored_position = p.anchored_position;
  return *rt;
}

}  // namespace engine::ui
