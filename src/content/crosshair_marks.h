#pragma once
// The hit marker on the crosshair (game::HitMarker with its two marks), as the mission's and the
// tutorial's heads-up displays both show it, so a hit on the practice target reads as a hit on a
// zombie does. Built as a child "HitMarker" of the given HUD canvas, centred on the screen.
namespace engine {
class SceneObject;
}

namespace content {

void build_hit_marker(engine::SceneObject& hud);

}  // namespace content
