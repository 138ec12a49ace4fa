#pragma once
// The player as each scene with a profile has it, from one builder:
//
//   hub       the loadout without a body: vitals, inventory, weapon manager (hub mode), the
//             held weapons under a top-level sway holder, the save component and its catalogues
//   mission   the body (tag "Player"; capsule, vitals, first-person controller, camera holder,
//             lean, view kick, camera, weapon holder with the held weapons, armed with their
//             sounds and the grenade's body), the scene's key bindings, and the loadout with
//             its heads-up lines, notices and use ray; what the player drops falls to the ground
//   tutorial  the same body and bindings with the held weapons as plain objects the tutorial
//             shows and hides; no weapon manager and no inventory; a save component that only
//             reads the player record (rank and EXP), loaded on the first frame, never writing
//
// The loadout's objects come before whatever the scene builds afterwards, so the weapon
// manager's first-frame profile load runs before a controller built later reads the profile.
#include "content/catalogue/weapons.h"

namespace engine {
class Animator;
class Scene;
class SceneObject;
}  // namespace engine
namespace kit {
class FirstPersonController;
class InventoryGrid;
class LeanController;
class PlayerVitals;
}  // namespace kit
namespace game {
class Inventory;
class InputManager;
class SaveLoadInventory;
class WeaponManager;
}  // namespace game

namespace content::player {

enum class Kind { hub, mission, tutorial };

// Where the player's own interface goes (the mission's canvases; the hub and the tutorial pass
// nothing and wire their pages themselves). The slot images the save component colours are the
// scene's to set (the views of the weapon slots).
struct Surfaces {
  engine::SceneObject* hud = nullptr;      // heads-up weapon lines and the use cursor
  engine::SceneObject* notices = nullptr;  // the short notices, over the bag too; `hud` if null
  kit::InventoryGrid* grid = nullptr;      // the bag's grid
};

struct Player {
  // The body (mission, tutorial).
  engine::SceneObject* body = nullptr;
  engine::SceneObject* camera = nullptr;        // tag "ViewCamera"
  engine::SceneObject* weapon_holder = nullptr;  // the sway holder; the held weapons hang below it
  engine::Animator* holder_animator = nullptr;   // states "Unhide" and "Hide"
  kit::FirstPersonController* controller = nullptr;
  kit::LeanController* lean = nullptr;
  game::InputManager* bindings = nullptr;
  HeldWeapons held;
  // Every scene.
  kit::PlayerVitals* vitals = nullptr;
  game::SaveLoadInventory* save = nullptr;
  // The loadout (hub, mission).
  game::Inventory* inventory = nullptr;
  kit::InventoryGrid* grid = nullptr;  // the surfaces' grid; the hub sets its own
  game::WeaponManager* weapons = nullptr;
  engine::Animator* notice = nullptr;  // the weapon manager's notice ("Health Restored", ...)
};

// A short notice on `parent` in the notice contract (bool "show", state "fadeout"): shown, held
// and faded out, on real time so it reads while the game is frozen behind the bag.
engine::Animator& notice(engine::SceneObject& parent, const char* name, const char* text, float y,
                         int font_size = 22);

Player build(engine::Scene& scene, Kind kind, const Surfaces& surfaces = {});

}  // namespace content::player
