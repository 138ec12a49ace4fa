/*
 * Copies settings onto the scene's look controller, camera roll and recoil components. It applies
 * once at start, then again whenever the version in Settings differs from the one last applied, so
 * unchanged frames cost one comparison.
 */
#include "game/settings/settings_applier.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/presentation/camera_shake.h"
#include "game/presentation/recoil.h"
#include "game/settings/settings.h"
#include "kit/first_person_controller.h"

namespace game {

void SettingsApplier::start() {
  engine::Engine* e = engine();
  if (!e) return;
  // Searches only for references not already set, so assigned ones are kept; one that isn't found
  // is skipped by apply().
  if (!controller) controller = e->find_component<kit::FirstPersonController>(true);
  if (!roll) roll = e->find_component<cameraShake>(true);
  if (!recoil) recoil = e->find_component<Recoil>(true);
  apply();
}

void SettingsApplier::step() {
  if (engine::Engine* e = engine(); e && settings(*e).version() != applied_) apply();
}

void SettingsApplier::apply() {
  engine::Engine* e = engine();
  if (!e) return;
  const Settings& s = settings(*e);
  applied_ = s.version();
  if (controller) {
    controller->touch_sensitivity_scale = s.value(Setting::look_touch);
    controller->mouse_sensitivity_scale = s.value(Setting::look_mouse);
    controller->invert_look_y = s.on(Setting::invert_look);
  }
  if (roll) {
    // The view is levelled only when the roll goes from enabled to disabled, in the same local or
    // world space the component uses. Repeated applies with it already off leave the camera alone.
    const bool want = s.on(Setting::camera_roll);
    if (roll->enabled() && !want && roll->camTransform) {
      // Settle the view level at once instead of leaving it tilted mid-swing.
      const engine::Vec3 rest{roll->originalPos.x, roll->originalPos.y, 0};
      if (roll->useLocalRotation)
        roll->camTransform->set_local_rotation(engine::euler_degrees(rest));
      else
        roll->camTransform->set_rotation(engine::euler_degrees(rest));
    }
    roll->set_enabled(want);
  }
  if (recoil) recoil->kickEnabled = s.on(Setting::recoil_kick);
}

// The version last applied is no reference and needs no remapping.
void SettingsApplier::remap_refs(engine::RefRemap& r) {
  r(controller);
  r(roll);
  r(recoil);
}

}  // namespace game
