/*
 * Builds small interface pieces for the hub's pages in code, above all the store's message pills.
 * A pill is a panel with a canvas group, an accent bar, a label and an animator. The group starts
 * at alpha 0, and from then on the clips of one shared controller drive that alpha.
 */
#include "content/hub/hub_ui.h"

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/notice.h"

namespace content::hub {

namespace palette = ui_parts::palette;

// Reuses a group the object already has, so a second call resets it to hidden instead of adding
// another.
engine::ui::CanvasGroup& hidden_group(engine::SceneObject& obj) {
  auto* g = obj.get_component<engine::ui::CanvasGroup>();
  if (!g) g = &obj.add_component<engine::ui::CanvasGroup>();
  g->alpha = 0;
  g->interactable = false;
  g->blocks_raycasts = false;
  return *g;
}

engine::SceneObject& container(engine::SceneObject& parent, std::string name, const Place& p) {
  engine::SceneObject& obj = parent.create_child(std::move(name));
  ui_parts::place(obj, p);
  return obj;
}

// Null when there is no "Caption" child or it carries no text, so check the result before use.
engine::ui::Text* caption_of(engine::SceneObject& button) {
  engine::SceneObject* c = button.find_child("Caption");
  return c ? c->get_component<engine::ui::Text>() : nullptr;
}

engine::ControllerRef notice_controller() {
  // Built once, on the first call; a change to its clips or states reaches each pill.
  static const engine::ControllerRef controller = [] {
    using engine::AnimProperty;
    using engine::Track;
    auto hidden = std::make_shared<engine::AnimationClip>();
    hidden->name = "hidden";
    hidden->length = 1;
    hidden->looping = true;
    hidden->tracks.push_back(Track::floats("", AnimProperty::canvas_group_alpha, {{0.0f, 0.0f}}));
    auto fade = std::make_shared<engine::AnimationClip>();
    fade->name = game::kNoticeFadeState;
    const float end = kNoticeHoldSeconds + kNoticeFadeSeconds;
    fade->length = end;
    // Alpha stays 1 until 1.4 s, then falls to 0 at 1.4 + 0.6 = 2 s, the clip's length.
    fade->tracks.push_back(
        Track::floats("", AnimProperty::canvas_group_alpha, {{0.0f, 1.0f}, {kNoticeHoldSeconds, 1.0f}, {end, 0.0f}}));

    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Notice";
    c->add_bool(game::kNoticeShowParameter);
    auto& base = c->add_layer("Base");
    base.add_state("hidden", hidden);
    // Fade ends and hidden holds at alpha 0, so the return makes no visible jump.
    base.add_state(game::kNoticeFadeState, fade).add_transition("hidden").at_exit_time(1);
    return c;
  }();
  return controller;
}

engine::Animator& build_notice(engine::SceneObject& parent, std::string name, std::string text, engine::Color accent) {
  engine::ui::Image& pill = ui_parts::panel(parent, std::move(name), palette::kPanelRaised, {{0.5f, 0}, {0.5f, 0}, {0, 40}, {560, 60}}, false);
  engine::SceneObject& obj = pill.object();
  // The clips change alpha alone, so even a visible pill lets pointers through to what lies
  // beneath.
  hidden_group(obj);
  ui_parts::panel(obj, "Accent", accent, {{0, 0.5f}, {0, 0.5f}, {0, 0}, {8, 60}}, false);
  ui_parts::label(obj, "Message", std::move(text), 24, ui_parts::centred({4, 0}, {520, 56})).font_style =
      engine::ui::FontStyle::bold;
  auto& animator = obj.add_component<engine::Animator>();
  animator.controller = notice_controller();
  return animator;
}

}  // namespace content::hub
