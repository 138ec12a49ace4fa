#pragma once
// The minimap's view for a corner of a played scene's HUD: a round map (`diameter` canvas
// units) under `parent` at `place`, the player's arrow in its middle and the MiniMap that draws
// it. The level's box colliders give the streets unless the caller fills `solids` or `picture`.
#include "content/ui_parts.h"

namespace engine {
class SceneObject;
}
namespace game {
class MiniMap;
}

namespace content {

game::MiniMap& build_minimap(engine::SceneObject& parent, const ui_parts::Place& place);

}  // namespace content
