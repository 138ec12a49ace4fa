/*
 * Each frame passes the agent's desired velocity to the character, after refreshing the
 * destination from the target if one is set.
 */
#include "kit/ai_driver.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "kit/character_mover.h"

namespace kit {

void AICharacterDriver::start() {
  // A reference that is already set is kept; only a null one is looked up.
  if (!agent) agent = object().get_component_in_children<engine::NavMeshAgent>(true);
  if (!character) character = object().get_component<CharacterMover>();
  if (agent) {
    agent->update_rotation = false;
    agent->update_position = true;
  }
}

void AICharacterDriver::step() {
  // While the agent is disabled Move is not called at all, not even with zero.
  if (!agent || !character || !agent->is_active_and_enabled()) return;
  if (target) agent->set_destination(target->position());
  if (agent->remaining_distance() > agent->stopping_distance)
    character->Move(agent->desired_velocity(), false, false);
  else
    character->Move({0, 0, 0}, false, false);
}

void AICharacterDriver::remap_refs(engine::RefRemap& r) {
  r(agent);
  r(character);
  r(target);
}

}  // namespace kit
