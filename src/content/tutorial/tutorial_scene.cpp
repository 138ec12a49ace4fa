#include "content/tutorial/tutorial_scene.h"

#include <memory>

#include "content/fades.h"
#include "content/footing.h"
#include "content/catalogue/weapons.h"
#include "content/loading_screen.h"
#include "content/music.h"
#include "content/player/player.h"
#include "content/ui_parts.h"
#include "content/tutorial/tutorial_ui.h"
#include "content/tutorial/tutorial_yard.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "game/loadout/weapon_paint.h"
#include "game/presentation/input_manager.h"
#include "game/scenes/fade.h"
#include "game/settings/settings_applier.h"
#include "game/scenes/set_target_frame_rate.h"
#include "game/tutorial/tutorial_menu.h"
#include "game/tutorial/tutorial_target.h"
#include "kit/first_person_controller.h"
#include "kit/weapon.h"

namespace content {

namespace {

using engine::Vec3;

// Where the pistol's hands sit at rest and raised to the eye (its rig, child 0 of the weapon).
constexpr Vec3 kPistolRest{0.18f, -0.16f, 0.35f};
constexpr Vec3 kPistolAimed{-0.18f, 0.07f, 0.5f};

// The pistol's own animator: "Aim" raises it to the eye, "Reload" dips it out of view and back.
engine::ControllerRef pistol_controller() {
  static const engine::ControllerRef c = [] {
    auto clip = [](const char* name, std::initializer_list<std::pair<float, Vec3>> position,
                   std::initializer_list<std::pair<float, Vec3>> euler) {
      auto k = std::make_shared<engine::AnimationClip>();
      k->name = name;
      k->tracks.push_back(engine::Track::vectors("Rig", engine::AnimProperty::local_position, position));
      k->tracks.push_back(engine::Track::vectors("Rig", engine::AnimProperty::local_euler, euler));
      return k;
    };
    auto ctl = std::make_shared<engine::AnimatorController>();
    ctl->add_bool("Aim");
    auto& base = ctl->add_layer("Base");
    base.add_state("Idle", clip("idle", {{0, kPistolRest}}, {{0, {0, 0, 0}}}))
        .add_transition("Aimed")
        .when("Aim", engine::Condition::is_true)
        .over(0.15f);
    base.add_state("Aimed", clip("aimed", {{0, kPistolAimed}}, {{0, {0, 0, 0}}}))
        .add_transition("Idle")
        .when("Aim", engine::Condition::is_false)
        .over(0.15f);
    base.add_state("Reload", clip("reload",
                                  {{0, kPistolRest}, {0.4f, kPistolRest + Vec3{0, -0.12f, -0.05f}},
                                   {1.4f, kPistolRest + Vec3{0, -0.12f, -0.05f}}, {1.8f, kPistolRest}},
                                  {{0, {0, 0, 0}}, {0.4f, {35, 0, -25}}, {1.4f, {35, 0, -25}}, {1.8f, {0, 0, 0}}}))
        .add_transition("Idle")
        .at_exit_time(1);
    return ctl;
  }();
  return c;
}

engine::SceneObject* held_named(const HeldWeapons& held, std::string_view name) {
  for (kit::Weapon* w : held.weapons)
    if (w && w->weaponName == name) return &w->object();
  return nullptr;
}

}  // namespace

void build_tutorial(engine::Scene& scene) {
  const tutorial_yard::Yard yard = tutorial_yard::build(scene);
  player::Player p = player::build(scene, player::Kind::tutorial);
  p.body->transform().set_position(tutorial_yard::kStart);
  // The tutorial's keys press its own controls (tutorial_ui.h), so each counts as its button;
  // the kit keeps only walking, running and the mouse's look.
  for (int* key : {&p.bindings->Jump, &p.bindings->Crouch, &p.bindings->LeanLeft, &p.bindings->LeanRight, &p.bindings->Fire,
                   &p.bindings->Aim, &p.bindings->Reload, &p.bindings->Use, &p.bindings->Inventory})
    *key = 0;
  // A day sky behind the yard's haze.
  if (auto* camera = p.camera->get_component<engine::Camera>()) camera->background = engine::Color::from_bytes(150, 178, 206);

  // The hands: the knife at the start; the pistol and the rifle come with their steps.
  engine::SceneObject* knife = &p.held.knife->object();
  engine::SceneObject* pistol = held_named(p.held, "Glock");
  engine::SceneObject* rifle = held_named(p.held, "AR15");
  knife->set_active(true);
  // Their shots, swings and reloads, as in a mission (the yard's earth under the feet).
  engine::SceneObject& templates = scene.create_object("HeldWeaponTemplates");
  templates.set_active(false);
  arm_held_weapons(p.held, templates);
  p.controller->default_ground = kit::GroundKind::dirt;
  if (pistol) {
    auto& weapon = *pistol->get_component<kit::Weapon>();
    weapon.currentAmmo = weapon.magazine_size;
    weapon.reload_when_empty = false;  // the tutorial's own reload is the one taught
    pistol->add_component<engine::Animator>().controller = pistol_controller();
  }
  if (rifle) {
    rifle->get_component<kit::Weapon>()->currentAmmo = 30;
    game::paint_parts(game::weapon_paint_parts(*rifle), tutorial_yard::kRifleColor);
  }

  engine::SceneObject& controller = scene.create_object("TutorialMenu");
  controller.add_component<game::SetTargetFrameRate>();
  auto& tm = controller.add_component<game::tutorialMenu>();
  tm.Player = p.body;
  tm.playerStatsz = p.vitals;
  tm.weaponHolderAnimator = p.holder_animator;
  tm.Player_Knife = knife;
  tm.Player_Glock = pistol;
  tm.Player_AR15 = rifle;
  tm.AR15sPack = yard.rifle_pack;
  tm.targetpointTutorial1 = yard.marker;
  tm.targetpointTutorial2 = yard.target;
  if (auto* target = yard.target->get_component<game::TutorialTarget>()) target->menu = &tm;
  tutorial_ui::build(scene, tm);
  ui_parts::sound_manager(scene);  // the controls' clicks
  add_music(scene, engine::sfx::music_calm());
  scene.create_object("Settings").add_component<game::SettingsApplier>();

  tm.fadeIn = &build_fade_in_overlay(scene, "FadeIn", 90);
  tm.fadeOut = build_fade_out_overlay(scene, "FadeOut", 95).object().parent();
  tm.LoadingScreen = &build_loading_screen(scene);
  add_footing(scene);  // the yard's solids by their surfaces; bare earth elsewhere
}

}  // namespace content
