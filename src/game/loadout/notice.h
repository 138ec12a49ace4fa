#pragma once
// A short on-screen message: an animator with a bool parameter "show" and a state "fadeout".
// Showing one sets "show" if it is not yet set and plays "fadeout" from its beginning, so a
// notice shown again while it fades starts over.
namespace engine {
class Animator;
}

namespace game {

// A missing animator shows nothing (logged).
void show_notice(engine::Animator* notice);

}  // namespace game
