#pragma once
// The settings page, for any scene to place (the title now; the hub and the pause menu later):
// its own canvas over the scene at `sort_order`, hidden until SettingsPanel::open(). Three
// pages: the settings (look speeds, inverted look, aim assist for touch and mouse, camera roll,
// recoil kick, the two volumes, the minimap's north up), the controls list (every key, mouse
// button and on-screen control), and the touch-control editor.
namespace engine {
class Scene;
}
namespace game {
class SettingsPanel;
class TouchLayoutEditor;
}  // namespace game

namespace content {

struct SettingsPage {
  game::SettingsPanel* panel = nullptr;
  game::TouchLayoutEditor* editor = nullptr;
};

SettingsPage build_settings_page(engine::Scene& scene, int sort_order);

// The lines of the controls page: what each key, button and on-screen control does.
struct ControlLine {
  const char* input;
  const char* action;
};
const ControlLine* keyboard_controls(int& count);
const ControlLine* touch_controls_list(int& count);

}  // namespace content
