#pragma once
// The tutorial scene (build index 4): the training yard, the player with the knife, pistol and
// rifle in hand as plain objects, the interface of tutorial_ui.h, the overlays and the loading
// screen, all wired to the tutorial's controller.
namespace engine {
class Scene;
}

namespace content {

void build_tutorial(engine::Scene& scene);

}  // namespace content
