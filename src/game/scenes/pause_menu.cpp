/*
 * Freezes and unfreezes the game through the time scale. open and resume are guarded by open_, so
 * repeating either does nothing. step turns the pause key and focus loss into those calls, and
 * compares with the previous frame so that a key press that just closed another window or the
 * settings page is not also taken as pause or resume.
 */
#include "game/scenes/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/common/approach.h"
#include "game/settings/settings_panel.h"

namespace game {

void PauseMenu::open() {
  engine::Engine* e = engine();
  if (!e || open_) return;
  open_ = true;
  // If the scale is already 0, 1 is stored instead; otherwise resume would put back 0 and the game
  // would stay frozen.
  scale_before_ = e->time().scale() > 0 ? e->time().scale() : 1.0f;
  e->time().set_scale(0);
  if (panel) {
    panel->interactable = true;
    panel->blocks_raycasts = true;
  }
  // Iterates over a copy, so a callback may change on_open without invalidating the loop.
  for (auto& f : std::vector(on_open)) f();
}

void PauseMenu::resume() {
  engine::Engine* e = engine();
  if (!e || !open_) return;
  open_ = false;
  if (settings_page) settings_page->close();
  e->time().set_scale(scale_before_);
  if (panel) {
    panel->interactable = false;
    panel->blocks_raycasts = false;
  }
  for (auto& f : std::vector(on_close)) f();
}

void PauseMenu::settings() {
  if (open_ && settings_page) settings_page->open();
}

void PauseMenu::leave() {
  if (!open_) return;
  resume();
  for (auto& f : std::vector(on_leave)) f();
}

void PauseMenu::step() {
  engine::Engine* e = engine();
  if (!e) return;
  engine::Input& in = e->system<engine::Input>();
  const bool running = e->time().scale() > 0;
  const bool settings_open = settings_page && settings_page->is_open();
  if (!open_) {
    // Only a game that was already running: the key that closed another window this frame is
    // not a request to pause.
    if (running && running_last_frame_ && in.key_down(pause_key)) open();
    else if (running && pause_on_focus_loss && in.focus_lost()) open();
  } else if (in.key_down(pause_key) && !settings_open && !settings_open_last_frame_) {
    resume();
  }
  running_last_frame_ = e->time().scale() > 0;
  settings_open_last_frame_ = settings_page && settings_page->is_open();
  if (panel) panel->alpha = approach(panel->alpha, open_ ? 1.0f : 0.0f, kPanelRate * e->time().unscaled_delta());
}

void PauseMenu::remap_refs(engine::RefRemap& r) {
  r(panel);
  r(settings_page);
}

}  // namespace game
