/*
 * Remembers the object's position on waking as its rest, then on each step moves it part of the
 * way to that rest shifted against the look movement.
 */
#include "kit/weapon_sway.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "kit/look_input.h"

namespace kit {

void WeaponSway::wake() { rest_ = transform().local_position(); }

void WeaponSway::step() {
  engine::Engine* e = engine();
  if (!e) return;
  const engine::Vec2 look = look_delta(*e);
  // At the default amount of 0.002, a look delta of 25 or more reaches the 0.05 limit.
  const engine::Vec3 offset{std::clamp(-look.x * amount, -max_amount, max_amount),
                            std::clamp(-look.y * amount, -max_amount, max_amount), 0};
  // Clamped to 1 so that a long frame lands on the target rather than past it.
  const float t = engine::clamp01(smooth * e->time().delta());
  const engine::Vec3 p = transform().local_position();
  transform().set_local_position(p + (rest_ + offset - p) * t);
}

}  // namespace kit
