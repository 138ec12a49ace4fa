#pragma once
// Leaning round a corner: the object it sits on (the first child of the camera holder) rolls
// and slides sideways toward the lean of `lean_state`, and back when it is 0. The state is
// written directly by whoever leans the player (the lean buttons, the tutorial); the LeanLeft and
// LeanRight keys toggle it as the buttons do, beside the buttons too.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kit {

class InputBindings;

class LeanController : public engine::Cloneable<LeanController> {
 public:
  static constexpr int kNone = 0;
  static constexpr int kLeft = 1;
  static constexpr int kRight = 2;

  int lean_state = kNone;    // 0 none, 1 left, 2 right
  float lean_angle = 15;     // [Units: degrees] roll at full lean
  float lean_offset = 0.35f; // [Units: m] sideways slide at full lean
  float lean_speed = 8;      // [Units: 1/s] how fast the lean follows the state

  // Toggles as the lean buttons do: pressing the side already leaned returns to upright.
  void lean_left() { lean_state = lean_state == kLeft ? kNone : kLeft; }
  void lean_right() { lean_state = lean_state == kRight ? kNone : kRight; }

  void wake() override;
  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

  InputBindings* bindings = nullptr;  // the scene's; looked up at start when not set

 private:
  engine::Vec3 rest_position_{0, 0, 0};
  engine::Quat rest_rotation_{1, 0, 0, 0};
  float current_ = 0;  // -1 right .. +1 left
};

}  // namespace kit
