/*
 * Builds full-screen covers that fade a scene in or out by animating an image's alpha. A fade-in
 * cover goes from clear to opaque as soon as its animator runs; a fade-out cover starts opaque and
 * waits for a bool before clearing. Each kind has one controller, built on first use and shared by
 * its covers, and each ends in a holding state named by the constants in fade_contract.h.
 */
#include "content/fades.h"

#include <memory>

#include "content/ui_parts.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "game/scenes/fade.h"
#include "game/scenes/fade_contract.h"

namespace content {

namespace {

using engine::AnimationClip;
using engine::AnimProperty;
using engine::Track;

// Two keys, `from` at 0 and `to` at `seconds`, which is also the clip's length, so the ramp fills
// the clip exactly.
engine::ClipRef alpha_clip(std::string name, float from, float to, float seconds) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = seconds;
  clip->tracks.push_back(Track::floats("", AnimProperty::graphic_alpha, {{0.0f, from}, {seconds, to}}));
  return clip;
}

// A resting state keeps writing its alpha, so nothing else can leave the cover half-drawn.
engine::ClipRef hold_clip(std::string name, float alpha) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = 1;
  clip->looping = true;
  clip->tracks.push_back(Track::floats("", AnimProperty::graphic_alpha, {{0.0f, alpha}}));
  return clip;
}

engine::ui::Image& cover_image(engine::SceneObject& parent, std::string name, float alpha) {
  engine::ui::Image& image = ui_parts::full_screen_image(parent, std::move(name), ui_parts::palette::kCover);
  // The cover swallows taps while it plays, so nothing is pressed twice on the way out.
  image.raycast_target = true;
  // Matches the first key of the cover's clip (0 for a fade-in, 1 for a fade-out), so the image
  // looks right even before the animator has written anything.
  image.set_alpha(alpha);
  return image;
}

}  // namespace

engine::ControllerRef fade_in_controller() {
  static const engine::ControllerRef controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "FadeIn";
    auto& base = c->add_layer("Base");
    // The transition's target and the state added below must be the same string, so both come from
    // the one constant.
    base.add_state("fadein", alpha_clip("fadein", 0, 1, kFadeInSeconds)).add_transition(std::string(game::kEndFadeIn)).at_exit_time(1);
    base.add_state(std::string(game::kEndFadeIn), hold_clip("covered", 1));
    return c;
  }();
  return controller;
}

engine::ControllerRef fade_out_controller() {
  static const engine::ControllerRef controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "FadeOut";
    c->add_bool(std::string(game::kFadeOutParameter));
    auto& base = c->add_layer("Base");
    // Stays opaque until the bool becomes true, then runs through "fadeout" to the clear resting
    // state.
    base.add_state("covered", hold_clip("covered", 1))
        .add_transition("fadeout")
        .when(std::string(game::kFadeOutParameter), engine::Condition::is_true);
    base.add_state("fadeout", alpha_clip("fadeout", 1, 0, kFadeOutSeconds))
        .add_transition(std::string(game::kEndFadeOut))
        .at_exit_time(1);
    base.add_state(std::string(game::kEndFadeOut), hold_clip("uncovered", 0));
    return c;
  }();
  return controller;
}

engine::SceneObject& add_fade_in_cover(engine::SceneObject& parent, std::string name) {
  engine::ui::Image& image = cover_image(parent, std::move(name), 0);
  engine::SceneObject& cover = image.object();
  cover.add_component<engine::Animator>().controller = fade_in_controller();
  return cover;
}

game::fade& add_fade_out_cover(engine::SceneObject& parent, std::string name) {
  engine::ui::Image& image = cover_image(parent, std::move(name), 1);
  engine::SceneObject& cover = image.object();
  // The animator comes first so that it is running before fade sets its bool.
  auto& animator = cover.add_component<engine::Animator>();
  animator.controller = fade_out_controller();
  auto& f = cover.add_component<game::fade>();
  f.get_fade_animator = &animator;
  return f;
}

engine::SceneObject& build_fade_in_overlay(engine::Scene& scene, std::string name, int sort_order) {
  engine::SceneObject& root = ui_parts::canvas(scene, std::move(name), sort_order);
  add_fade_in_cover(root, "Cover");
  // The fade-in needs no trigger, so the overlay is left inactive; activating it is what sets the
  // fade going.
  root.set_active(false);
  return root;
}

// Unlike the fade-in overlay, the root stays active, so the cover hides the screen from the start.
game::fade& build_fade_out_overlay(engine::Scene& scene, std::string name, int sort_order) {
  engine::SceneObject& root = ui_parts::canvas(scene, std::move(name), sort_order);
  return add_fade_out_cover(root, "Cover");
}

}  // namespace content
