#pragma once
// The mission's interface: the play screen (vitals readouts and bars, mission title, objective
// list, the enemy-marker strip, the exit button), the on-screen controls canvas, the inventory
// window canvas, the start card, the exit window and the end panel with its rank-up decoration.
// Every panel that fades has a canvas group; the mission controller drives them.
namespace engine {
class SceneObject;
class Scene;
}  // namespace engine
namespace game {
class missionMenu;
}
namespace content::player {
struct Player;
}

namespace content::mission_hud {

// The canvases the player rig hangs its texts and grid on, made before the rig.
struct Canvases {
  engine::SceneObject* hud = nullptr;
  engine::SceneObject* inventory_panel = nullptr;  // the window's panel (the grid goes here)
  engine::SceneObject* inventory = nullptr;        // the window's canvas (CanvasInventory)
};
Canvases build_canvases(engine::Scene& scene);

// Builds the rest of the interface and fills the controller's interface fields.
void build(engine::Scene& scene, const Canvases& canvases, const player::Player& player, game::missionMenu& mm);

}  // namespace content::mission_hud
