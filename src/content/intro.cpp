// The intro (build index 0): a title card, uncovered as the game starts and covered again
// before the title screen opens.
#include "content/fades.h"
#include "content/scenes.h"
#include "content/ui_parts.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/scenes/intro_screen.h"
#include "game/scenes/set_target_frame_rate.h"

namespace content {

void build_intro(engine::Scene& scene) {
  namespace ui = engine::ui;
  using ui_parts::centred;
  namespace palette = ui_parts::palette;

  // Sort order 0 puts the card beneath the overlays made below with 10 and 40, so either of them
  // can hide all of it.
  engine::SceneObject& card = ui_parts::canvas(scene, "IntroCanvas", 0);
  ui_parts::full_screen_image(card, "Backdrop", palette::kBackdrop, false);
  ui_parts::label(card, "Title", "REVENANT", 120, centred({0, 40}, {1100, 150})).font_style = ui::FontStyle::bold;
  // Offsets run from the middle of the screen: the title's box spans y -35 to 115, this line -42
  // to -38 and the tagline -98 to -62, so the three stack without overlapping.
  ui_parts::panel(card, "Rule", palette::kAccent, centred({0, -40}, {420, 4}), false);
  ui_parts::label(card, "Tagline", "THE DEAD DO NOT REST", 24, centred({0, -80}, {800, 36}), ui::TextAnchor::middle_center,
                  palette::kTextMuted);

  engine::SceneObject& cover = build_fade_in_overlay(scene, "FadeIn", 10);
  build_fade_out_overlay(scene, "FadeOut", 40);

  engine::SceneObject& controller = scene.create_object("IntroScreen");
  // The controller is given the cover's address, so that overlay has to be built first; the
  // fade-out one is not handed over here.
  controller.add_component<game::IntroScreen>().fadeIn = &cover;
  controller.add_component<game::SetTargetFrameRate>();
}

}  // namespace content
