#pragma once
// The game's five scenes by build index, and the names the code refers to some of them by.
// Scenes are loaded by index, so the build order must match this table.
#include <string_view>

namespace game {

inline constexpr int kIntroScene = 0;
inline constexpr int kTitleScene = 1;     // entered from the intro by name
inline constexpr int kMissionScene = 2;
inline constexpr int kHubScene = 3;
inline constexpr int kTutorialScene = 4;

inline constexpr std::string_view kTitleSceneName = "TitleScreen";
inline constexpr std::string_view kMissionSceneName = "Mission";
inline constexpr std::string_view kHubSceneName = "Menu";

}  // namespace game
