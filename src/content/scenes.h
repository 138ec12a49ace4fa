#pragma once
// The game's scene table: build index, name and builder of each of the five scenes.
namespace engine {
class SceneTable;
}

namespace content {

inline constexpr int kIntro = 0;
inline constexpr int kTitleScreen = 1;
inline constexpr int kMission = 2;
inline constexpr int kHub = 3;
inline constexpr int kTutorial = 4;

void register_scenes(engine::SceneTable& table);

}  // namespace content
