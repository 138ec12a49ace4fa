/*
 * Keeps two pieces of state, whether the panel is open and which page shows, and drives the canvas
 * group and page objects from them. Opening and going back from a sub-page pass through
 * show_page(), which ends by running the refresh callbacks. The fade belongs to step(), so clicks
 * are accepted or refused at once while the alpha catches up.
 */
#include "game/settings/settings_panel.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/common/approach.h"
#include "game/settings/touch_layout.h"

namespace game {

void SettingsPanel::open() {
  open_ = true;
  if (panel) {
    panel->interactable = true;
    panel->blocks_raycasts = true;
  }
  show_page(0);
}

void SettingsPanel::close() {
  if (!open_) return;
  open_ = false;
  if (panel) {
    panel->interactable = false;
    panel->blocks_raycasts = false;
  }
  // Runs a copy, so a callback may change on_close itself. With open_ already false, a nested
  // close() returns at once.
  for (auto& f : std::vector(on_close)) f();
}

void SettingsPanel::show_page(int index) {
  page_ = index >= 0 && index < static_cast<int>(pages.size()) ? index : 0;
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->set_active(static_cast<int>(i) == page_);
  if (page_ == editor_page && editor) editor->open();
  refresh();
}

void SettingsPanel::back() {
  if (page_ != 0)
    show_page(0);
  else
    close();
}

void SettingsPanel::refresh() {
  for (auto& f : std::vector(on_refresh)) f();
}

void SettingsPanel::step() {
  engine::Engine* e = engine();
  if (!e || !panel) return;
  panel->alpha = approach(panel->alpha, open_ ? 1.0f : 0.0f, kPanelRate * e->time().unscaled_delta());
  if (open_ && e->system<engine::Input>().key_down(engine::Key::escape)) back();
}

void SettingsPanel::remap_refs(engine::RefRemap& r) {
  r(panel);
  r(pages);
  r(editor);
}

}  // namespace game
