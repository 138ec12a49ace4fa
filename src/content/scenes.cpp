#include "content/scenes.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_table.h"

namespace content {

void register_scenes(engine::SceneTable& table) {
  // The build order is part of the game's contract: scenes are loaded by these indices, and the
  // names of the title, mission and hub are looked up by the code.
  table.add(kIntro, "Intro", build_intro);
  table.add(kTitleScreen, std::string(game::kTitleSceneName), build_title);
  table.add(kMission, std::string(game::kMissionSceneName), build_placeholder_mission);
  table.add(kHub, std::string(game::kHubSceneName), build_placeholder_hub);
  table.add(kTutorial, "Tutorial", build_placeholder_tutorial);
}

}  // namespace content
