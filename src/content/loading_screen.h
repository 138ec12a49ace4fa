#pragma once
// The loading screen, built into any scene that leaves through it: an inactive root with its own
// canvas on top of everything, holding the background images, the vignette, the hint, the bar
// with its percentage, and its two overlays (one uncovers it as it opens, one covers it before
// the new scene comes in).
namespace engine {
class Scene;
}

namespace game {
class LoadingScreenBarSystem;
}

namespace content {

inline constexpr int kLoadingScreenSortOrder = 100;  // above every other canvas of a scene

game::LoadingScreenBarSystem& build_loading_screen(engine::Scene& scene);

}  // namespace content
