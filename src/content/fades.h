#pragma once
// The overlays every scene change is framed by, as animator data:
//  - fade-in: "fadein" takes the cover's alpha from 0 to 1 over kFadeInSeconds, then the
//    animator rests in "endfadein" with the screen covered;
//  - fade-out: rests covered in "covered" until the bool "fadeout" is set, then "fadeout" takes
//    the alpha to 0 over kFadeOutSeconds and the animator rests in "endfadeout".
#include <string>

#include "engine/anim/animator_controller.h"

namespace engine {
class SceneObject;
class Scene;
}  // namespace engine

namespace game {
class fade;
}

namespace content {

inline constexpr float kFadeInSeconds = 0.5f;   // [Units: s]
inline constexpr float kFadeOutSeconds = 0.5f;  // [Units: s]

engine::ControllerRef fade_in_controller();
engine::ControllerRef fade_out_controller();

// A scene controller's fade-in overlay: an inactive root with its own canvas at `sort_order`,
// whose first child is the full-screen cover carrying the animator.
engine::SceneObject& build_fade_in_overlay(engine::Scene& scene, std::string name, int sort_order);
// A fade-out overlay that uncovers the scene as it opens, with its own canvas at `sort_order`.
game::fade& build_fade_out_overlay(engine::Scene& scene, std::string name, int sort_order);

// The same covers inside an existing canvas, with the animator on the cover itself (the
// loading screen's own overlays).
engine::SceneObject& add_fade_in_cover(engine::SceneObject& parent, std::string name);
game::fade& add_fade_out_cover(engine::SceneObject& parent, std::string name);

}  // namespace content
