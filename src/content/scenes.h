#pragma once
// The game's scene table: build index, name and builder of each of the five scenes.
#include <string_view>

#include "game/scenes/scene_ids.h"

namespace engine {
class Scene;
class SceneTable;
}  // namespace engine

namespace content {

inline constexpr int kIntro = game::kIntroScene;
inline constexpr int kTitleScreen = game::kTitleScene;
inline constexpr int kMission = game::kMissionScene;
inline constexpr int kHub = game::kHubScene;
inline constexpr int kTutorial = game::kTutorialScene;

// Shown by the consent dialog of the ads controller placed in the intro.
inline constexpr std::string_view kPrivacyPolicyUrl = "https://example.org/revenant/privacy";

void register_scenes(engine::SceneTable& table);

// --- the builders, one file each ---
void build_intro(engine::Scene& scene);
void build_title(engine::Scene& scene);
// The hub is content/hub/hub_scene.h, the mission content/mission/mission_scene.h, the tutorial
// content/tutorial/tutorial_scene.h.

}  // namespace content
