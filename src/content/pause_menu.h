#pragma once
// The pause menu for a played scene (the mission, the tutorial): its own canvas at
// `sort_order` with RESUME, SETTINGS and LEAVE, the settings page above it, and the
// PauseMenu component that freezes the game while it is up. The scene wires `on_leave` to its
// own way out and gives its on-screen pause control PauseMenu::open.
namespace engine {
class Scene;
}
namespace game {
class PauseMenu;
}

namespace content {

// `leave_caption` names the way out ("LEAVE MISSION", "LEAVE TUTORIAL").
game::PauseMenu& build_pause_menu(engine::Scene& scene, int sort_order, const char* leave_caption = "LEAVE");

}  // namespace content
