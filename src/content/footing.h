#pragma once
// What the player's feet meet, read from what the player sees: each solid's surface gives its
// footsteps (asphalt; pavement for stone, concrete, brick and plaster; metal; wood; dirt for
// foliage and sandbag cloth), and flat painted strips (the streets) lying on a solid become
// zones of it.
#include <cstdint>

#include "kit/ground_surface.h"

namespace engine {
class Scene;
enum class Surface : std::uint8_t;
}  // namespace engine

namespace content {

// The footsteps of a seen surface; false for one that has none of its own (bare colour, skin).
bool ground_kind_of(engine::Surface surface, kit::GroundKind& kind);

// Gives every still solid of the scene that has a surface its GroundSurface.
void add_footing(engine::Scene& scene);

}  // namespace content
