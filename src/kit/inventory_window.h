#pragma once
// The inventory window. It follows the app-wide show flag (SharedState::show_inventory): open
// while it is set, closed otherwise, checked every frame. Opening shows the window's canvas,
// frees the cursor, blurs the view, raises OnOpen and freezes the game (time scale 0); closing
// undoes each of these, raises OnClose and lets game time run again (time scale 1).
//
// On a desktop the Inventory key flips the show flag and Escape clears it (not while the player
// is dead); on a phone the on-screen button calls mobile_toggle(). A scene played with the
// on-screen controls on a desktop keeps both keys with `keys_with_touch_controls`. A key does
// not open a window whose canvas group is not interactable. Anyone may close it by clearing the
// flag (request_close): the window closes on its next frame.
//
// The window starts open, so the close at its start always runs once; `is_loaded` is set at the
// end of that start-up. The tutorial freezes the game under its panels without opening the
// window, and opens and closes it directly.
#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class Canvas;
}

namespace kit {

class InputBindings;

class InventoryWindow : public engine::Cloneable<InventoryWindow> {
 public:
  std::vector<std::function<void()>> OnOpen;
  std::vector<std::function<void()>> OnClose;

  // The window's canvas; the one on this object when not set.
  engine::ui::Canvas* canvas = nullptr;
  // The scene's key bindings; looked up at start when not set.
  InputBindings* bindings = nullptr;
  // The keys work while the on-screen controls are in use too (a desktop has both).
  bool keys_with_touch_controls = false;

  bool is_open = true;     // the window is showing (starts true: the first close always runs)
  bool is_loaded = false;  // start-up is done

  // The on-screen inventory button.
  void mobile_toggle();
  // Clears the show flag; the window closes on its next frame.
  void request_close();

  // The tutorial's hooks.
  void freeze();             // time scale 0, blur, canvas hidden, cursor free
  void unfreeze();           // time scale 1, no blur, canvas hidden, cursor free
  void open_for_tutorial();  // opens now (if closed) and keeps the show flag set
  void close_for_tutorial(); // closes now (if open) and clears the show flag

  void wake() override;
  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void open();
  void close();
  void show_canvas(bool on);
  void set_blur(bool on);
  void set_cursor_free(bool free);
  void set_time_scale(float s);
  bool inventory_key_went_down() const;
  bool escape_went_down() const;
};

}  // namespace kit
