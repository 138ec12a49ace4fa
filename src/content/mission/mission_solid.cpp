/*
 * Makes the level's boxes through one private helper that places, turns, scales and paints a box.
 * A solid box then gets layer 0 and a collider, while a decal is returned as it is, with no turn.
 */
#include "content/mission/mission_solid.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/shapes.h"

namespace content::mission_level {

namespace {

engine::SceneObject& shaped_box(engine::SceneObject& parent, std::string name, engine::Vec3 centre, engine::Vec3 size,
                               float yaw, engine::Color color, engine::Surface surface) {
  engine::SceneObject& obj = parent.create_child(std::move(name));
  obj.transform().set_position(centre);
  obj.transform().set_euler_angles({0, yaw, 0});
  // The shape is a unit box, so its scale is its size. The scale is local while the position is in
  // world space: under a scaled parent the box would come out in another size.
  obj.transform().set_local_scale(size);
  engine::Material m(color);
  m.surface = surface;
  // Only the height counts: a 0.02 m road marking casts no shadow, a 0.15 m kerb does.
  m.cast_shadows = size.y > 0.05f;
  engine::add_shape(obj, engine::PrimitiveShape::box, m);
  return obj;
}

}  // namespace

engine::SceneObject& add_solid_box(engine::SceneObject& parent, std::string name, engine::Vec3 centre,
                                  engine::Vec3 size, float yaw, engine::Color color, engine::Surface surface) {
  engine::SceneObject& obj = shaped_box(parent, std::move(name), centre, size, yaw, color, surface);
  obj.layer = 0;
  obj.add_component<engine::BoxCollider>();  // the unit box, scaled with the object
  return obj;
}

engine::SceneObject& add_decal(engine::SceneObject& parent, std::string name, engine::Vec3 centre, engine::Vec3 size,
                              engine::Color color, engine::Surface surface) {
  return shaped_box(parent, std::move(name), centre, size, 0, color, surface);
}

}  // namespace content::mission_level
