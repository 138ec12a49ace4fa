#pragma once
// The pause menu of a scene that is played (the mission, the tutorial): resume, settings and
// leave. While it is up the game is frozen (time scale 0) and the mouse is let go; resume puts
// the time scale back as it was. It opens from its on-screen control (open()), from the pause
// key (Escape) while the game runs, and by itself when the window loses focus (a phone sent to
// the background) while the game runs. A game already frozen by another window (the bag, a
// tutorial panel) is left to that window: the key then does nothing here.
//
// Leaving runs `on_leave`, which the scene wires to its own way out (the mission's exit, which
// counts as leaving the mission); the game is unfrozen first so the way out can play its fade.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/key.h"

namespace engine::ui {
class CanvasGroup;
}

namespace game {

class SettingsPanel;

class PauseMenu : public engine::Cloneable<PauseMenu> {
 public:
  static constexpr float kPanelRate = 8;  // [Units: 1/s] alpha approach, on real time

  engine::ui::CanvasGroup* panel = nullptr;  // the menu
  SettingsPanel* settings_page = nullptr;    // opened by settings()
  engine::Key pause_key = engine::Key::escape;
  bool pause_on_focus_loss = true;
  std::vector<std::function<void()>> on_leave;
  std::vector<std::function<void()>> on_open, on_close;

  bool is_open() const { return open_; }

  // --- bound to the controls ---
  void open();
  void resume();
  void settings();
  void leave();

  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  bool open_ = false;
  float scale_before_ = 1;
  bool running_last_frame_ = false;
  bool settings_open_last_frame_ = false;
};

}  // namespace game
