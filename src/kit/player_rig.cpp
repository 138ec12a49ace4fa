/*
 * Assembles the player on a given object: collider, body and vitals first, then a chain of nested
 * children from the camera holder down to the weapon holder, and the controller last. Each link is
 * a child of the one before, so a roll or kick on one carries the camera and weapon along without
 * overwriting another link's transform. The returned rig is a set of pointers for the caller to
 * wire up further.
 */
#include "kit/player_rig.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "kit/first_person_controller.h"
#include "kit/lean_controller.h"
#include "kit/vitals.h"
#include "kit/weapon_sway.h"

namespace kit {

PlayerRig build_player_rig(engine::SceneObject& player, const PlayerRigSettings& s) {
  PlayerRig rig;
  rig.player = &player;
  player.tag = "Player";
  auto& capsule = player.add_component<engine::CapsuleCollider>();
  capsule.height = s.height;
  capsule.radius = s.radius;
  // Half the height lifts the capsule onto the origin: 1.8 gives a centre at 0.9, so it spans 0 to
  // 1.8.
  capsule.center = {0, s.height * 0.5f, 0};
  auto& body = player.add_component<engine::Rigidbody>();
  body.mass = s.mass;
  // Without this, contacts could tip the upright capsule over.
  body.freeze_rotation(true);
  rig.vitals = &player.add_component<PlayerVitals>();

  rig.camera_holder = &player.create_child("CameraHolder");
  rig.camera_holder->transform().set_local_position({0, s.eye_height, 0});
  rig.lean_object = &rig.camera_holder->create_child("Lean");
  rig.lean = &rig.lean_object->add_component<LeanController>();
  rig.view_kick = &rig.lean_object->create_child("ViewKick");
  rig.camera_object = &rig.view_kick->create_child("View Camera");
  rig.camera_object->tag = "ViewCamera";
  rig.camera = &rig.camera_object->add_component<engine::Camera>();
  rig.camera->near_clip = 0.05f;
  rig.camera_object->add_component<engine::AudioListener>();
  rig.weapon_holder = &rig.camera_object->create_child("WeaponHolder");
  rig.weapon_holder->transform().set_local_position(s.weapon_offset);
  rig.sway = &rig.weapon_holder->add_component<WeaponSway>();
  rig.weapon_holder_animator = &rig.weapon_holder->add_component<engine::Animator>();

  // Added last, so its wake finds the camera holder and the body in place.
  rig.controller = &player.add_component<FirstPersonController>();
  rig.controller->camera_holder = &rig.camera_holder->transform();
  rig.controller->weapon_holder_animator = rig.weapon_holder_animator;
  rig.controller->body = &body;
  return rig;
}

}  // namespace kit
