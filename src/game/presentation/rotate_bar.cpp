/*
 * Turns by speed times the frame's time, so 3 degrees/s holds at any frame rate.
 */
#include "game/presentation/rotate_bar.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace game {

void RotateBar::step() {
  if (engine::Engine* e = engine()) transform().rotate_local(engine::euler_degrees({0, 0, speed * e->time().delta()}));
}

}  // namespace game
