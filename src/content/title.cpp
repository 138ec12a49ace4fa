// The title screen (build index 1): the start and options buttons, the options window with the
// four resolutions and the sound switch, the tutorial prompt, the overlays and the loading
// screen, and the settings page. Canvases from the bottom up: title 0, settings 5, start cover
// 10, prompt 20, prompt cover 30, opening cover 40, loading screen 100 — so the prompt shows
// over the covered title.
#include <string>

#include "content/fades.h"
#include "content/loading_screen.h"
#include "content/music.h"
#include "content/scenes.h"
#include "content/settings/settings_page.h"
#include "content/ui_parts.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/set_resolution.h"
#include "game/scenes/set_target_frame_rate.h"
#include "game/scenes/title_screen.h"
#include "game/settings/settings_panel.h"

namespace content {

namespace {

namespace ui = engine::ui;
namespace palette = ui_parts::palette;
using ui_parts::ButtonStyle;
using ui_parts::centred;
using ui_parts::kMargin;
using ui_parts::Place;

using ui_parts::from_top_left;

// Gives the object a group at alpha 0 and switched off. The callers store it in the TitleScreen,
// which has it to show the window later.
ui::CanvasGroup& hidden_group(engine::SceneObject& obj) { return ui_parts::canvas_group(obj, 0, false); }

// Fills the options window and stores in the TitleScreen what it must reach later: the window's
// group, the resolution marks and the mute mark. The buttons hold the TitleScreen by reference, so
// it must live as long as they do.
void build_options_window(engine::SceneObject& canvas, game::TitleScreen& title) {
  // Rows are 48 high and start 56 apart, which leaves 8 units between them.
  constexpr float w = 600, h = 560, row_w = w - 2 * kMargin, row_h = 48, row_step = 56;
  // The window sits on a dimmed screen that fades with it, so the title behind it neither shows
  // through nor takes taps while it is open.
  ui::Image& scrim = ui_parts::full_screen_image(canvas, "OptionsMenu", {0, 0, 0, 0.7f});
  // The group goes on the scrim, and the window is the scrim's child, so one alpha hides or shows
  // both.
  title.OptionsMenu = &hidden_group(scrim.object());
  // A copy of the panel colour made opaque, leaving the palette's own alpha as it is.
  engine::Color solid = palette::kPanel;
  solid.a = 1;
  ui::Image& window = ui_parts::panel(scrim.object(), "OptionsWindow", solid, centred({0, 0}, {w, h}));
  engine::SceneObject& win = window.object();

  ui_parts::panel(win, "Rule", palette::kAccent, from_top_left(0, 0, {w, 4}), false);
  ui_parts::label(win, "Header", "OPTIONS", 34, from_top_left(kMargin, kMargin, {row_w, 44}), ui::TextAnchor::middle_left)
      .font_style = ui::FontStyle::bold;
  ui_parts::label(win, "ResolutionLabel", "RESOLUTION", 18, from_top_left(kMargin, 84, {row_w, 24}),
                  ui::TextAnchor::middle_left, palette::kTextMuted);
  // With four options the rows start at 116, 172, 228 and 284, and the last ends at 332, above the
  // SOUND label at 350. A fifth would start at 340 and run into that label, so a longer list needs
  // the rest of the window moved down.
  for (int i = 0; i < static_cast<int>(game::kResolutionOptions.size()); ++i) {
    const game::ResolutionOption& r = game::kResolutionOptions[static_cast<std::size_t>(i)];
    const std::string caption = std::to_string(r.width) + " \u00d7 " + std::to_string(r.height);
    // The index is captured by value, so each row keeps its own number after the loop has moved
    // on.
    ui::Text& mark = ui_parts::check_row(win, "Resolution" + std::to_string(i), caption,
                                         from_top_left(kMargin, 116 + row_step * i, {row_w, row_h}),
                                         [&title, i] { title.set_resolu(i); });
    // Marks are added in the order of the options, so qualityText[i] belongs to the row that calls
    // set_resolu(i). Keep the two in step.
    title.qualityText.push_back(&mark);
  }
  ui_parts::label(win, "SoundLabel", "SOUND", 18, from_top_left(kMargin, 350, {row_w, 24}), ui::TextAnchor::middle_left,
                  palette::kTextMuted);
  title.muteText = &ui_parts::check_row(win, "MuteSound", "Mute sound", from_top_left(kMargin, 382, {row_w, row_h}),
                                        [&title] { title.set_mute(); });
  // Anchor and pivot are both the bottom centre, so the button stands kMargin above the lower edge
  // whatever the window's height.
  ui_parts::button(win, "CloseOptions", "CLOSE", {{0.5f, 0}, {0.5f, 0}, {0, kMargin}, {row_w, 56}}, ButtonStyle::secondary,
                   [&title] { title.close_options_menu(); });
}

void build_tutorial_prompt(engine::Scene& scene, game::TitleScreen& title) {
  constexpr float w = 640, h = 300;
  engine::SceneObject& canvas = ui_parts::canvas(scene, "TutorialPrompt", 20);
  ui::Image& window = ui_parts::panel(canvas, "TutorialWindowMenu", palette::kPanel, centred({0, 0}, {w, h}));
  engine::SceneObject& win = window.object();
  // The group is on the window itself, as this prompt has no scrim of its own, unlike the options
  // window.
  title.TutorialWindowMenu = &hidden_group(win);

  ui_parts::panel(win, "Rule", palette::kAccent, from_top_left(0, 0, {w, 4}), false);
  ui_parts::label(win, "Question", "PLAY THE TUTORIAL?", 32, from_top_left(kMargin, kMargin, {w - 2 * kMargin, 44}),
                  ui::TextAnchor::middle_left)
      .font_style = ui::FontStyle::bold;
  ui_parts::label(win, "Details",
                  "Learn to move, aim, fight and keep yourself supplied before your first mission.\n"
                  "You can play it again later from the hub.",
                  20, from_top_left(kMargin, 84, {w - 2 * kMargin, 100}), ui::TextAnchor::upper_left, palette::kTextMuted);
  // Two buttons and three margins fill the width: 2 * bw + 3 * kMargin = 640.
  const float bw = (w - 3 * kMargin) / 2;
  ui_parts::button(win, "TutorialYes", "YES", {{0, 0}, {0, 0}, {kMargin, kMargin}, {bw, 56}}, ButtonStyle::primary,
                   [&title] { title.go_to_tutorial_yes(); });
  // Hung from the lower right corner, so its x offset is negative to bring it inward; YES mirrors
  // it from the lower left.
  ui_parts::button(win, "TutorialNo", "NO", {{1, 0}, {1, 0}, {-kMargin, kMargin}, {bw, 56}}, ButtonStyle::secondary,
                   [&title] { title.go_to_tutorial_no(); });
}

}  // namespace

// Builds the controller first, because the buttons and windows made after it capture it or store
// their parts in it.
void build_title(engine::Scene& scene) {
  engine::SceneObject& controller = scene.create_object("TitleScreen");
  auto& title = controller.add_component<game::TitleScreen>();
  title.sresolution = &controller.add_component<game::SetResolution>();
  controller.add_component<game::SetTargetFrameRate>();
  ui_parts::sound_manager(scene);  // the buttons' clicks
  add_music(scene, engine::sfx::music_calm());

  engine::SceneObject& canvas = ui_parts::canvas(scene, "TitleCanvas", 0);
  ui_parts::full_screen_image(canvas, "Backdrop", palette::kBackdrop, false);
  // The band spans -15 to 235 about the middle of the canvas. The title (85 to 215), the rule (76
  // to 80) and the tagline (32 to 64) all fall inside it, and START, whose top is at -38, stays
  // clear below.
  ui_parts::panel(canvas, "Band", {palette::kAccent.r, palette::kAccent.g, palette::kAccent.b, 0.05f},
                  centred({0, 110}, {1280, 250}), false);
  ui_parts::label(canvas, "Title", "REVENANT", 104, centred({0, 150}, {1100, 130})).font_style = ui::FontStyle::bold;
  ui_parts::panel(canvas, "Rule", palette::kAccent, centred({0, 78}, {360, 4}), false);
  ui_parts::label(canvas, "Tagline", "THE DEAD DO NOT REST", 22, centred({0, 48}, {800, 32}), ui::TextAnchor::middle_center,
                  palette::kTextMuted);
  ui_parts::button(canvas, "StartButton", "START", centred({0, -70}, {360, 64}), ButtonStyle::primary,
                   [&title] { title.go_to_game(); });
  ui_parts::button(canvas, "OptionsButton", "OPTIONS", centred({0, -148}, {360, 56}), ButtonStyle::secondary,
                   [&title] { title.open_options_menu(); });
  // The page has to exist before its button, which copies the panel pointer. Copying matters:
  // `settings` is a local and is gone when this function returns.
  const SettingsPage settings = build_settings_page(scene, 5);
  // SETTINGS spans -244 to -188 and OPTIONS above it -176 to -120, so 12 units part them.
  ui_parts::button(canvas, "SettingsButton", "SETTINGS", centred({0, -216}, {360, 56}), ButtonStyle::secondary,
                   [panel = settings.panel] { panel->open(); });
  // Last in the title canvas, so the open window lies over the buttons and takes their taps.
  build_options_window(canvas, title);

  // The controller keeps pointers to this cover, the tutorial's cover and the loading screen. The
  // opening cover at 40 is built without being stored in it.
  title.fadeIn = &build_fade_in_overlay(scene, "FadeIn", 10);
  build_tutorial_prompt(scene, title);
  title.fadeInTutorial = &build_fade_in_overlay(scene, "FadeInTutorial", 30);
  build_fade_out_overlay(scene, "FadeOut", 40);
  title.LoadingScreen = &build_loading_screen(scene);
}

}  // namespace content
