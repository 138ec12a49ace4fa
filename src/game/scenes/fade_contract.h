#pragma once
// The contract every scene change relies on:
//  - a fade-in overlay is an inactive object; activating it plays an animation that covers the
//    screen and ends in the animator state "endfadein" (read on layer 0);
//  - a fade-out overlay carries `fade` (fade.h), which drives the bool "fadeout" and waits for
//    the state "endfadeout".
// Controllers poll these states every frame instead of subscribing to anything.
#include <string_view>

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace game {

inline constexpr std::string_view kEndFadeIn = "endfadein";
inline constexpr std::string_view kEndFadeOut = "endfadeout";
inline constexpr std::string_view kFadeOutParameter = "fadeout";

// Where a fade-in overlay keeps its animator: on its first child (the scene controllers) or on
// the overlay object itself (the loading screen).
enum class OverlayAnimator { first_child, on_overlay };

engine::Animator* overlay_animator(const engine::SceneObject* overlay, OverlayAnimator where);

// Starts covering: activates the overlay (null-safe).
void show_overlay(engine::SceneObject* overlay);

// True once the overlay's animator reports "endfadein". An overlay that is missing, or that has
// no animator, can never report it; it counts as covered so the game moves on instead of
// hanging (the controller logs the missing reference once, when it starts).
bool is_covered(const engine::SceneObject* overlay, OverlayAnimator where);

// Logs a missing or animator-less overlay; true when the overlay is usable.
bool check_overlay(const engine::SceneObject* overlay, OverlayAnimator where, std::string_view owner,
                   std::string_view field);

}  // namespace game
