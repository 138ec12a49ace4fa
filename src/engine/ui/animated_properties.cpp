// How the interface's components are animated: the animator's interface properties read and
// written here, where the components are known.
#include "engine/anim/animated_property.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Packs the property into a Vec4 from the first lane on and fills the unused lanes with zero: a
// fill amount of 0.5 comes back as (0.5, 0, 0, 0). When the object lacks the component, or the
// property has no case here, the result is all zeros, which a caller cannot tell from a property
// that really is zero.
Vec4 read_interface_property(SceneObject& o, AnimProperty p) {
  switch (p) {
    case AnimProperty::graphic_alpha:
      // A lone alpha travels in the first lane, whereas graphic_color carries it in the fourth.
      if (auto* g = o.get_component<ui::Graphic>()) return {g->color.a, 0, 0, 0};
      break;
    case AnimProperty::graphic_color:
      if (auto* g = o.get_component<ui::Graphic>()) return {g->color.r, g->color.g, g->color.b, g->color.a};
      break;
    case AnimProperty::canvas_group_alpha:
      if (auto* g = o.get_component<ui::CanvasGroup>()) return {g->alpha, 0, 0, 0};
      break;
    case AnimProperty::anchored_position:
      if (auto* r = o.get_component<ui::RectTransform>()) return {r->anchored_position, 0, 0};
      break;
    case AnimProperty::size_delta:
      if (auto* r = o.get_component<ui::RectTransform>()) return {r->size_delta, 0, 0};
      break;
    case AnimProperty::image_fill:
      if (auto* i = o.get_component<ui::Image>()) return {i->fill_amount, 0, 0, 0};
      break;
    default: break;
  }
  return {0, 0, 0, 0};
}

// Takes the lanes in the layout read_interface_property() returns. The result is true only when
// the component was found and assigned; on false nothing has changed. Values are stored as given,
// without clamping.
bool write_interface_property(SceneObject& o, AnimProperty p, Vec4 v) {
  switch (p) {
    case AnimProperty::graphic_alpha:
      if (auto* g = o.get_component<ui::Graphic>()) {
        // Only the alpha changes here, so the red, green and blue set elsewhere survive.
        g->color.a = v.x;
        return true;
      }
      return false;
    case AnimProperty::graphic_color:
      if (auto* g = o.get_component<ui::Graphic>()) {
        // Replaces all four channels, alpha included: (1, 0, 0, 0.5) gives red at half alpha.
        g->color = {v.x, v.y, v.z, v.w};
        return true;
      }
      return false;
    case AnimProperty::canvas_group_alpha:
      if (auto* g = o.get_component<ui::CanvasGroup>()) {
        g->alpha = v.x;
        return true;
      }
      return false;
    case AnimProperty::anchored_position:
      if (auto* r = o.get_component<ui::RectTransform>()) {
        r->anchored_position = Vec2(v);
        return true;
      }
      return false;
    case AnimProperty::size_delta:
      if (auto* r = o.get_component<ui::RectTransform>()) {
        r->size_delta = Vec2(v);
        return true;
      }
      return false;
    case AnimProperty::image_fill:
      if (auto* i = o.get_component<ui::Image>()) {
        i->fill_amount = v.x;
        return true;
      }
      return false;
    default: break;
  }
  return false;
}

}  // namespace engine
