/*
 * Turns the shared show flag into an open or closed window: the keys, mobile_toggle and
 * request_close change just the flag, and step then calls open or close to match it. Both return
 * at once when is_open already agrees, so the cursor, blur, time scale and events change on
 * transitions, not on every frame. The tutorial's open and close act immediately, while freeze and
 * unfreeze leave both the flag and is_open alone.
 */
#include "kit/inventory_window.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "kit/input_bindings.h"
#include "kit/key_input.h"
#include "kit/shared_state.h"

namespace kit {

namespace {

void raise(const std::vector<std::function<void()>>& events) {
  for (const auto& f : events)
    if (f) f();
}

}  // namespace

void InventoryWindow::show_canvas(bool on) {
  if (canvas) canvas->set_enabled(on);
}

void InventoryWindow::set_blur(bool on) {
  if (engine::Engine* e = engine()) shared(*e).view_blurred = on;
}

void InventoryWindow::set_cursor_free(bool free) {
  if (engine::Engine* e = engine()) shared(*e).cursor_locked = !free;
}

void InventoryWindow::set_time_scale(float s) {
  if (engine::Engine* e = engine()) e->time().set_scale(s);
}

bool InventoryWindow::inventory_key_went_down() const {
  engine::Engine* e = engine();
  if (!e) return false;
  return bindings && bound_key_down(*e, bindings->Inventory);
}

bool InventoryWindow::escape_went_down() const {
  engine::Engine* e = engine();
  return e && e->system<engine::Input>().key_down(engine::Key::escape);
}

void InventoryWindow::open() {
  if (is_open) return;
  show_canvas(true);
  set_cursor_free(true);
  set_blur(true);
  // Handlers run while is_open is still false: close_for_tutorial() called from one just clears
  // the flag, and the next step does the closing.
  raise(OnOpen);
  set_time_scale(0);
  is_open = true;
}

void InventoryWindow::close() {
  if (!is_open) return;
  show_canvas(false);
  set_cursor_free(false);
  set_blur(false);
  raise(OnClose);
  set_time_scale(1);
  is_open = false;
}

void InventoryWindow::mobile_toggle() {
  if (engine::Engine* e = engine()) shared(*e).show_inventory = !shared(*e).show_inventory;
}

void InventoryWindow::request_close() {
  if (engine::Engine* e = engine()) shared(*e).show_inventory = false;
}

// With the window closed, step's close() returns early, so this state lasts until unfreeze or a
// later open and close.
void InventoryWindow::freeze() {
  set_time_scale(0);
  set_blur(true);
  show_canvas(false);
  set_cursor_free(true);
}

void InventoryWindow::unfreeze() {
  set_time_scale(1);
  set_blur(false);
  show_canvas(false);
  set_cursor_free(true);
}

void InventoryWindow::open_for_tutorial() {
  // The flag has to be set along with open(), or the next step would close the window again.
  if (engine::Engine* e = engine()) shared(*e).show_inventory = true;
  open();
}

void InventoryWindow::close_for_tutorial() {
  if (engine::Engine* e = engine()) shared(*e).show_inventory = false;
  close();
}

void InventoryWindow::wake() {
  if (!canvas) canvas = object().get_component<engine::ui::Canvas>();
}

void InventoryWindow::remap_refs(engine::RefRemap& r) {
  r(canvas);
  r(bindings);
}

void InventoryWindow::start() {
  if (engine::Engine* e = engine(); e && !bindings) bindings = InputBindings::find(*e);
  // A flag left set by the previous scene would reopen the window at once.
  if (engine::Engine* e = engine()) shared(*e).show_inventory = false;
  close();
  is_loaded = true;
}

void InventoryWindow::step() {
  engine::Engine* e = engine();
  if (!e) return;
  SharedState& s = shared(*e);
  // A window whose canvas group the scene has made non-interactable (a mission that has ended)
  // is not opened by a key: frozen behind an end panel, the game would wait for it.
  const auto* group = object().get_component<engine::ui::CanvasGroup>();
  const bool usable = !group || group->interactable;
  // A set flag passes even when the group is not interactable, so the keys can still close a
  // window that is showing.
  if ((!s.useMobileInput || keys_with_touch_controls) && !s.is_player_dead && (usable || s.show_inventory)) {
    // When both keys go down in one frame the flip wins and Escape is not looked at: a closed
    // window opens.
    if (inventory_key_went_down())
      s.show_inventory = !s.show_inventory;
    else if (s.show_inventory && escape_went_down())
      s.show_inventory = false;
  }
  if (s.show_inventory)
    open();
  else
    close();
}

}  // namespace kit
