#pragma once
// Building blocks of the mission level: solid boxes (seen and collided with, and baked into the
// navigation mesh) and decals (seen only).
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class SceneObject;
}

namespace content::mission_level {

// A box of `size` centred at world `centre`, turned `yaw` degrees about the vertical, made of
// `surface` tinted `color`.
engine::SceneObject& add_solid_box(engine::SceneObject& parent, std::string name, engine::Vec3 centre,
                                  engine::Vec3 size, float yaw, engine::Color color,
                                  engine::Surface surface = engine::Surface::none);
// Paint and fittings: seen, never collided with; thin paint casts no shadow.
engine::SceneObject& add_decal(engine::SceneObject& parent, std::string name, engine::Vec3 centre, engine::Vec3 size,
                              engine::Color color, engine::Surface surface = engine::Surface::none);

}  // namespace content::mission_level
