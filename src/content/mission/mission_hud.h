#pragma once
// The mission's interface: the play screen (vitals readouts and bars, mission title, objective
// list, the enemy-marker strip, the exit button), the on-screen controls canvas, the bag (the
// inventory window: the item grid with the panel beside a pressed item, the player's stats, the
// two weapon slots with their drop controls, and its close control), the notices, the start
// card, the exit window and the end panel with its rank-up decoration. Every panel that fades
// has a canvas group; the mission controller drives them.
//
// What tells the player they hit or were hit: the hit marker on the crosshair (HitMarker, on the
// HUD), and on a canvas of its own beneath the HUD (HurtFeedback) the red edges toward a striker
// (DamageTop, DamageRight, DamageBottom, DamageLeft) and the low-health state's darkened edges
// (LowHealthEdges) with its heartbeat.
//
// Canvases from the bottom up: hurt feedback 4, HUD 5, on-screen controls 6, start card 30, bag
// 32, notices 33, exit window 35, end panel 40. Control names (scripted taps find them by them): the play
// screen's ExitButton; FireButton, AimButton, ReloadButton, WeaponButton, GrenadeButton,
// JumpButton, CrouchButton, UseButton, LeanLeftButton, LeanRightButton, InventoryButton; in the
// bag CloseBagButton, BagShade (the dimmed screen around the window, which closes it too),
// UseItem, DropItem, CloseItem, DropWeapon1, DropWeapon2; YesExitButton, NoExitButton;
// ContinueButton.
namespace engine {
class SceneObject;
class Scene;
}  // namespace engine
namespace game {
class missionMenu;
}
namespace kit {
class InventoryGrid;
}
namespace content::player {
struct Player;
}

namespace content::mission_hud {

// The canvases the player rig hangs its texts and grid on, made before the rig.
struct Canvases {
  engine::SceneObject* hud = nullptr;
  engine::SceneObject* notices = nullptr;        // short notices, drawn over the bag
  engine::SceneObject* inventory = nullptr;      // the bag's canvas (CanvasInventory)
  engine::SceneObject* bag_window = nullptr;     // the bag's window on it
  kit::InventoryGrid* grid = nullptr;            // the bag's grid
};
Canvases build_canvases(engine::Scene& scene);

// Builds the rest of the interface and fills the controller's interface fields.
void build(engine::Scene& scene, const Canvases& canvases, const player::Player& player, game::missionMenu& mm);

}  // namespace content::mission_hud
