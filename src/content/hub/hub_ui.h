#pragma once
// Small layout helpers shared by the hub's pages, on top of the game's interface parts.
#include <string>

#include "content/ui_parts.h"
#include "engine/anim/animator_controller.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine
namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace content::hub {

using ui_parts::from_bottom_left;
using ui_parts::from_bottom_right;
using ui_parts::from_top_left;
using ui_parts::from_top_right;
using ui_parts::Place;

// A canvas group that starts hidden: transparent, not interactable, letting pointers through.
engine::ui::CanvasGroup& hidden_group(engine::SceneObject& obj);
// A plain placed container (no picture).
engine::SceneObject& container(engine::SceneObject& parent, std::string name, const Place& p);
// The caption text of a button built by ui_parts::button.
engine::ui::Text* caption_of(engine::SceneObject& button);

// The short store messages: an animator with the bool "show" and the state "fadeout", which
// shows the message, holds it and fades it away on the object's canvas group.
inline constexpr float kNoticeHoldSeconds = 1.4f;  // [Units: s]
inline constexpr float kNoticeFadeSeconds = 0.6f;  // [Units: s]
engine::ControllerRef notice_controller();
// A message pill at the bottom of the screen, hidden until shown.
engine::Animator& build_notice(engine::SceneObject& parent, std::string name, std::string text, engine::Color accent);

}  // namespace content::hub
