/*
 * Adds each kick to the object's local rotation and eases that rotation back to none every step.
 */
#include "game/presentation/recoil.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace game {

void Recoil::AddRecoil(float x, float y, float z) {
  if (!kickEnabled) return;
  transform().set_local_rotation(transform().local_rotation() * engine::euler_degrees({x, y, z}));
}

void Recoil::step() {
  engine::Engine* e = engine();
  if (!e) return;
  // At speed 2 a 0.02 s frame gives 0.04; the clamp stops a long frame at rest.
  const float t = engine::clamp01(e->time().delta() * recoilReleaseSpeed);
  if (t <= 0) return;
  transform().set_local_rotation(glm::slerp(transform().local_rotation(), engine::Quat(1, 0, 0, 0), t));
}

}  // namespace game
