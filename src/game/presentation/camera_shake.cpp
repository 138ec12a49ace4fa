/*
 * Rolls a camera from side to side by easing its rotation toward a target whose roll, shakeAmount,
 * changes on a timer. on_enable records the Euler angles that supply the target's x and y and
 * resets multiplier, so whatever drives the roll has to write it after enabling.
 */
#include "game/presentation/camera_shake.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace game {

namespace {

// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
engine::Quat nlerp(engine::Quat a, engine::Quat b, float t) {
  t = engine::clamp01(t);
  // q and -q are the same rotation; without the sign change the blend could go the long way round.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(engine::Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                     a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

}  // namespace

void cameraShake::wake() {
  if (!camTransform) camTransform = &transform();
}

void cameraShake::on_enable() {
  if (!camTransform) camTransform = &transform();
  originalPos = useLocalRotation ? camTransform->local_euler_angles() : camTransform->euler_angles();
  shakeAmount = 0;
  multiplier = 0;
  period = 0.29f;
}

void cameraShake::step() {
  engine::Engine* e = engine();
  if (!e || !camTransform) return;
  const double t = e->time().now();
  if (t > nextActionTime) {
    nextActionTime += period;
    if (multiplier == 2)
      shakeAmount = shakeAmount == 6 ? -6.0f : 6.0f;
    else if (multiplier == 1)
      shakeAmount = shakeAmount == 1 ? -1.0f : 1.0f;
    else
      shakeAmount = 0;
  }
  const engine::Quat target = engine::euler_degrees({originalPos.x, originalPos.y, shakeAmount});
  // At 0.02 s a frame this covers 6% of the remaining turn; nlerp's clamp stops a long frame from
  // overshooting.
  const float blend = 3 * e->time().delta();
  if (useLocalRotation)
    camTransform->set_local_rotation(nlerp(camTransform->local_rotation(), target, blend));
  else
    camTransform->set_rotation(nlerp(camTransform->rotation(), target, blend));
}

void cameraShake::remap_refs(engine::RefRemap& r) { r(camTransform); }

}  // namespace game
