#pragma once
// Builds the player's object tree the way the kit and the game expect it:
//
//   Player           tag "Player"; capsule, rigidbody, vitals, first-person controller
//   └ CameraHolder   pitches with the look (the player's first child)
//     └ Lean         the lean controller (the camera holder's first child)
//       └ ViewKick   for the game's view kick (Recoil), so it never fights the camera roll
//         └ View Camera   tag "ViewCamera"; camera and listener (the game's camera roll goes here)
//           └ WeaponHolder  the weapon sway holder with the weapon holder's animator; the held
//                           weapons are made under it
//
// The scene adds what is the game's own (view kick, camera roll, the animator's controller).
#include "engine/core/math.h"

namespace engine {
class Animator;
class Camera;
class SceneObject;
}  // namespace engine

namespace kit {

class FirstPersonController;
class LeanController;
class PlayerVitals;
class WeaponSway;

struct PlayerRig {
  engine::SceneObject* player = nullptr;
  engine::SceneObject* camera_holder = nullptr;
  engine::SceneObject* lean_object = nullptr;
  engine::SceneObject* view_kick = nullptr;
  engine::SceneObject* camera_object = nullptr;
  engine::SceneObject* weapon_holder = nullptr;
  FirstPersonController* controller = nullptr;
  PlayerVitals* vitals = nullptr;
  LeanController* lean = nullptr;
  engine::Camera* camera = nullptr;
  WeaponSway* sway = nullptr;
  engine::Animator* weapon_holder_animator = nullptr;
};

struct PlayerRigSettings {
  float height = 1.8f;       // [Units: m] of the capsule, feet at the object's origin
  float radius = 0.35f;      // [Units: m]
  float eye_height = 1.6f;   // [Units: m] of the camera holder above the feet
  float mass = 70;           // [Units: kg]
  engine::Vec3 weapon_offset{0.18f, -0.2f, 0.35f};  // [Units: m] of the weapon holder from the eye
};

// Fills `player` (an empty object) with the tree above.
PlayerRig build_player_rig(engine::SceneObject& player, const PlayerRigSettings& settings = {});

}  // namespace kit
