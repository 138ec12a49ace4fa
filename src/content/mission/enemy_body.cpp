#include "content/mission/enemy_body.h"

#include "content/mission/enemy_templates.h"
#include "engine/core/game_object.h"

namespace content::enemies {

void add_enemy_body(engine::GameObject& /*root*/, const Tuning& /*t*/) {
  // The body, agent, driver and ragdoll come with the physics and navigation layer.
}

}  // namespace content::enemies
