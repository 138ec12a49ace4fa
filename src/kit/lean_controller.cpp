#include "kit/lean_controller.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "kit/input_bindings.h"
#include "kit/key_input.h"
#include "kit/shared_state.h"

namespace kit {

void LeanController::wake() {
  rest_position_ = transform().local_position();
  rest_rotation_ = transform().local_rotation();
}

void LeanController::start() {
  if (engine::Engine* e = engine(); e && !bindings) bindings = InputBindings::find(*e);
}

void LeanController::remap_refs(engine::RefRemap& r) { r(bindings); }

void LeanController::step() {
  engine::Engine* e = engine();
  if (!e) return;
  // Keys lean beside the on-screen buttons too: a key is never also a tap.
  if (bindings && !shared(*e).is_player_dead) {
    if (bound_key_down(*e, bindings->LeanLeft)) lean_left();
    if (bound_key_down(*e, bindings->LeanRight)) lean_right();
  }
  const float target = lean_state == kLeft ? 1.0f : (lean_state == kRight ? -1.0f : 0.0f);
  current_ = engine::approach(current_, target, lean_speed * e->time().delta());
  // A positive roll about forward tips the head to the left.
  transform().set_local_rotation(rest_rotation_ * engine::euler_degrees({0, 0, lean_angle * current_}));
  transform().set_local_position(rest_position_ + engine::Vec3(-lean_offset * current_, 0, 0));
}

}  // namespace kit
