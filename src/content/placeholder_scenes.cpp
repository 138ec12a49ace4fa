// Stand-ins for the hub (3) and the mission (2), for a scene table without them: a
// label saying where the player is and a button back to the title screen, through the loading
// screen like every scene change.
#include <string>

#include "content/fades.h"
#include "content/loading_screen.h"
#include "content/scenes.h"
#include "content/ui_parts.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/back_to_title.h"
#include "game/scenes/set_target_frame_rate.h"

namespace content {

namespace {

void build_placeholder(engine::Scene& scene, std::string heading) {
  namespace ui = engine::ui;
  namespace palette = ui_parts::palette;
  using ui_parts::centred;

  engine::SceneObject& controller = scene.create_object("BackToTitle");
  auto& back = controller.add_component<game::BackToTitle>();
  controller.add_component<game::SetTargetFrameRate>();

  engine::SceneObject& canvas = ui_parts::canvas(scene, "PlaceholderCanvas", 0);
  ui_parts::full_screen_image(canvas, "Backdrop", palette::kBackdrop, false);
  ui::Image& card = ui_parts::panel(canvas, "Card", palette::kPanel, centred({0, 20}, {640, 320}));
  ui_parts::panel(card.object(), "Rule", palette::kAccent, {{0, 1}, {0, 1}, {0, 0}, {640, 4}}, false);
  ui_parts::label(card.object(), "Heading", std::move(heading), 40, centred({0, 80}, {560, 56})).font_style =
      ui::FontStyle::bold;
  ui_parts::label(card.object(), "Details", "This area is still being built.", 22, centred({0, 20}, {560, 40}),
                  ui::TextAnchor::middle_center, palette::kTextMuted);
  ui_parts::button(card.object(), "BackToTitleButton", "BACK TO TITLE", centred({0, -90}, {360, 56}),
                   ui_parts::ButtonStyle::primary, [&back] { back.go_back(); });

  back.fadeIn = &build_fade_in_overlay(scene, "FadeIn", 10);
  build_fade_out_overlay(scene, "FadeOut", 40);
  back.LoadingScreen = &build_loading_screen(scene);
}

}  // namespace

void build_placeholder_hub(engine::Scene& scene) { build_placeholder(scene, "THE HUB"); }
void build_placeholder_mission(engine::Scene& scene) { build_placeholder(scene, "MISSION"); }

}  // namespace content
