#pragma once
// The player of the mission scene: the body (tag "Player", vitals, first-person controller), the
// camera holder with the lean controller and the camera, the weapon holder with every held
// weapon, the inventory and its grid, the weapon manager with its heads-up texts and notice,
// the save component with the item and weapon catalogues, and the scene's key bindings.
//
// The weapon manager's object is built before the mission controller's, so its first-frame
// profile load runs before the controller reads the rank.
namespace engine {
class SceneObject;
class Scene;
namespace ui {
class Text;
class Image;
}  // namespace ui
}  // namespace engine
namespace kit {
class PlayerVitals;
class InventoryGrid;
class FirstPersonController;
}  // namespace kit
namespace game {
class Inventory;
class SaveLoadInventory;
class WeaponManager;
}  // namespace game

namespace content::mission_player {

struct Player {
  engine::SceneObject* body = nullptr;
  kit::PlayerVitals* vitals = nullptr;
  kit::FirstPersonController* controller = nullptr;
  engine::SceneObject* camera = nullptr;
  game::Inventory* inventory = nullptr;
  kit::InventoryGrid* grid = nullptr;
  game::WeaponManager* weapons = nullptr;
  game::SaveLoadInventory* save = nullptr;
};

// `hud` is the canvas the weapon texts, notice and slot images go on; `grid_parent` the
// inventory window's panel that shows the grid.
Player build(engine::Scene& scene, engine::SceneObject& hud, engine::SceneObject& grid_parent);

}  // namespace content::mission_player
