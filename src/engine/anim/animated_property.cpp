/*
 * Turns an animated property into a plain Vec4 and back, so that clips can be sampled and blended
 * without knowing what they drive. The active flag and the transform are handled here, and the
 * interface properties are passed to the interface's own pair of functions.
 */
#include "engine/anim/animated_property.h"

#include "engine/core/scene_object.h"

namespace engine {

Vec4 read_property(SceneObject& o, AnimProperty p) {
  switch (p) {
    case AnimProperty::active: return {o.active_self() ? 1.0f : 0.0f, 0, 0, 0};
    case AnimProperty::local_position: return Vec4(o.transform().local_position(), 0);
    case AnimProperty::local_euler: return Vec4(o.transform().local_euler_angles(), 0);
    case AnimProperty::local_scale: return Vec4(o.transform().local_scale(), 0);
    case AnimProperty::graphic_alpha:
    case AnimProperty::graphic_color:
    case AnimProperty::canvas_group_alpha:
    case AnimProperty::anchored_position:
    case AnimProperty::size_delta:
    case AnimProperty::image_fill:
      return read_interface_property(o, p);
  }
  return {0, 0, 0, 0};
}

bool write_property(SceneObject& o, AnimProperty p, Vec4 v) {
  switch (p) {
    case AnimProperty::active: {
      // A blended flag switches half way: in a fade from an inactive pose to an active one, 0.49
      // is still off and 0.5 is on.
      const bool on = v.x >= 0.5f;
      if (o.active_self() != on) o.set_active(on);
      return true;
    }
    case AnimProperty::local_position:
      if (o.transform().local_position() != Vec3(v)) o.transform().set_local_position(Vec3(v));
      return true;
    case AnimProperty::local_euler: {
      // Rotations are compared and not angles, because the angles read back from a rotation need
      // not be the ones that made it.
      const Quat q = euler_degrees(Vec3(v));
      if (o.transform().local_rotation() != q) o.transform().set_local_rotation(q);
      return true;
    }
    case AnimProperty::local_scale:
      if (o.transform().local_scale() != Vec3(v)) o.transform().set_local_scale(Vec3(v));
      return true;
    case AnimProperty::graphic_alpha:
    case AnimProperty::graphic_color:
    case AnimProperty::canvas_group_alpha:
    case AnimProperty::anchored_position:
    case AnimProperty::size_delta:
    case AnimProperty::image_fill:
      return write_interface_property(o, p, v);
  }
  return false;
}

}  // namespace engine
