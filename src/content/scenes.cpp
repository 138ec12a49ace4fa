#include "content/scenes.h"

#include "engine/core/scene.h"
#include "engine/core/scene_table.h"

namespace content {

void register_scenes(engine::SceneTable& table) {
  // The build order is part of the game's contract: scenes are loaded by these indices.
  table.add(kIntro, "Intro", [](engine::Scene& s) { s.create_object("Intro"); });
  table.add(kTitleScreen, "TitleScreen", [](engine::Scene& s) { s.create_object("TitleScreen"); });
  table.add(kMission, "Mission", [](engine::Scene& s) { s.create_object("Mission"); });
  table.add(kHub, "Menu", [](engine::Scene& s) { s.create_object("Menu"); });
  table.add(kTutorial, "Tutorial", [](engine::Scene& s) { s.create_object("Tutorial"); });
}

}  // namespace content
