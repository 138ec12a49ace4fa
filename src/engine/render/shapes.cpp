/*
 * Puts the shared unit meshes on scene objects, either straight onto an existing object or through
 * a new child whose local transform gives the shape its place, size and turn.
 */
#include "engine/render/shapes.h"

namespace engine {

MeshRenderer& add_shape(SceneObject& obj, PrimitiveShape shape, const Material& material) {
  return obj.add_component<MeshRenderer>(meshes::primitive(shape), material);
}

SceneObject& add_shape_child(SceneObject& parent, std::string name, PrimitiveShape shape, const Material& material,
                            Vec3 local_position, Vec3 local_scale, Vec3 local_euler_degrees) {
  SceneObject& child = parent.create_child(std::move(name));
  child.transform().set_local_position(local_position);
  child.transform().set_local_scale(local_scale);
  child.transform().set_local_euler_angles(local_euler_degrees);
  add_shape(child, shape, material);
  return child;
}

}  // namespace engine
