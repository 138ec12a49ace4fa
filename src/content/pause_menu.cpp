/*
 * Builds the pause menu hidden, on a canvas of its own, and returns its component for the scene to
 * wire up. The dark full-screen image carries both the canvas group and the PauseMenu component,
 * and the buttons in the window call that component's methods.
 */
#include "content/pause_menu.h"

#include "content/replay_button.h"
#include "content/settings/settings_page.h"
#include "content/ui_parts.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/pause_menu.h"
#include "game/settings/settings_panel.h"

namespace content {

namespace ui = engine::ui;
namespace palette = ui_parts::palette;
using ui_parts::ButtonStyle;
using ui_parts::centred;

game::PauseMenu& build_pause_menu(engine::Scene& scene, int sort_order, const char* leave_caption) {
  engine::SceneObject& canvas = ui_parts::canvas(scene, "PauseCanvas", sort_order);
  ui::Image& scrim = ui_parts::full_screen_image(canvas, "PauseMenu", {0, 0, 0, 0.7f});
  auto& group = scrim.object().add_component<ui::CanvasGroup>();
  // Hidden through the group, not by switching the object off, so the component on it stays
  // active. Without blocks_raycasts off, the unseen full-screen image would catch the clicks meant
  // for the game.
  group.alpha = 0;
  group.interactable = false;
  group.blocks_raycasts = false;
  auto& pause = scrim.object().add_component<game::PauseMenu>();
  pause.panel = &group;

  constexpr float w = 460, h = 480;
  engine::Color solid = palette::kPanel;
  // A copy of the panel colour made opaque, so the scene does not show through the window.
  solid.a = 1;
  ui::Image& window = ui_parts::panel(scrim.object(), "PauseWindow", solid, centred({0, 0}, {w, h}));
  engine::SceneObject& win = window.object();
  ui_parts::panel(win, "Rule", palette::kAccent, {{0, 1}, {0, 1}, {0, 0}, {w, 4}}, false);
  ui_parts::label(win, "Header", "PAUSED", 34, {{0.5f, 1}, {0.5f, 1}, {0, -22}, {w - 48, 44}}).font_style = ui::FontStyle::bold;
  const float bw = w - 2 * ui_parts::kMargin;
  // Offsets run down from the window's top: RESUME takes 96 to 160, SETTINGS 176 to 236, LEAVE 252
  // to 312 and the replay button 328 to 388, each 16 apart. A taller button means moving those
  // below it.
  ui_parts::button(win, "ResumeButton", "RESUME", {{0.5f, 1}, {0.5f, 1}, {0, -96}, {bw, 64}}, ButtonStyle::primary,
                   [&pause] { pause.resume(); });
  ui_parts::button(win, "PauseSettingsButton", "SETTINGS", {{0.5f, 1}, {0.5f, 1}, {0, -176}, {bw, 60}}, ButtonStyle::secondary,
                   [&pause] { pause.settings(); });
  ui_parts::button(win, "LeaveButton", leave_caption, {{0.5f, 1}, {0.5f, 1}, {0, -252}, {bw, 60}}, ButtonStyle::secondary,
                   [&pause] { pause.leave(); });
  build_save_replay_button(win, "Pause", {{0.5f, 1}, {0.5f, 1}, {0, -328}, {bw, 60}}, {{0.5f, 1}, {0.5f, 1}, {0, -396}, {bw, 24}});
  ui_parts::label(win, "Hint", "Escape resumes", 16, {{0.5f, 0}, {0.5f, 0}, {0, 16}, {bw, 24}}, ui::TextAnchor::middle_center,
                  palette::kTextMuted);

  // The settings page takes the next sort order, so the caller should keep that one free too.
  pause.settings_page = build_settings_page(scene, sort_order + 1).panel;
  return pause;
}

}  // namespace content
