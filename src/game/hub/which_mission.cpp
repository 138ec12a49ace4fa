/*
 * Copies a mission point's camera target from the shared table at start, and finds its title text
 * by walking down its child objects.
 */
#include "game/hub/which_mission.h"

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/hub/mission_board.h"

namespace game {

void whichMission::start() {
  if (!is_mission_number(which_mission)) return;
  const MapTarget& t = kMissionCameraTargets[static_cast<std::size_t>(which_mission)];
  camx = t.x;
  camy = t.y;
  camz = t.z;
}

engine::ui::Text* whichMission::title_label() const {
  engine::SceneObject* a = object().child(0);
  engine::SceneObject* b = a ? a->child(0) : nullptr;
  // Child indices count from 0, and a null at one step carries through to the result.
  engine::SceneObject* c = b ? b->child(2) : nullptr;
  return c ? c->get_component<engine::ui::Text>() : nullptr;
}

}  // namespace game
