#include "content/scenes.h"

#include <string>

#include "content/hub/hub_scene.h"
#include "content/mission/mission_scene.h"
#include "content/tutorial/tutorial_scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_table.h"
#include "game/ads/ads_controller.h"

namespace content {

namespace {

// The app-wide ads controller. It is placed in the intro, the one scene every run opens first,
// and survives every later scene change; a copy in any other scene would stand down.
void place_ads_controller(engine::Scene& scene) {
  auto& ads = scene.create_object("AdsController").add_component<game::AdsController>();
  // The ads network on the desktop is the offline stand-in: its public test ids keep any
  // request plainly a test one.
  ads.testMode = true;
  ads.privacyPolicyURL = std::string(kPrivacyPolicyUrl);
}

void build_intro_with_ads(engine::Scene& scene) {
  build_intro(scene);
  place_ads_controller(scene);
}

}  // namespace

void register_scenes(engine::SceneTable& table) {
  // The build order is part of the game's contract: scenes are loaded by these indices, and the
  // names of the title, mission and hub are looked up by the code.
  table.add(kIntro, "Intro", build_intro_with_ads);
  table.add(kTitleScreen, std::string(game::kTitleSceneName), build_title);
  table.add(kMission, std::string(game::kMissionSceneName), build_mission);
  table.add(kHub, std::string(game::kHubSceneName), build_hub);
  table.add(kTutorial, "Tutorial", build_tutorial);
}

}  // namespace content
