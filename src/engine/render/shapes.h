#pragma once
// Building simple composite objects out of the unit shapes: a crate is one box; a zombie stand-in
// is a capsule body with a sphere head and box arms, each a child with its own renderer.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// Adds a renderer of the shared unit shape to `obj`, with a copy of `material`.
MeshRenderer& add_shape(SceneObject& obj, PrimitiveShape shape, const Material& material);

// A child of `parent` that shows a unit shape, placed and sized in the parent's space.
SceneObject& add_shape_child(SceneObject& parent, std::string name, PrimitiveShape shape, const Material& material,
                            Vec3 local_position, Vec3 local_scale = {1, 1, 1}, Vec3 local_euler_degrees = {0, 0, 0});

}  // namespace engine
