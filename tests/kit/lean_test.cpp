/*
 * Checks that lean requests switch the state at once, and that the transform then moves to the
 * tilt and side offset of that state over the following frames.
 */
#include "kit/lean_controller.h"

#include "engine/input/input.h"
#include "kit/input_bindings.h"
#include "support/headless_world.h"

namespace {

using LeanTest = testing_support::EngineTest;

TEST_F(LeanTest, TogglesLikeTheButtonsAndTiltsTowardTheSide) {
  auto& keys = scene().create_object("Input").add_component<kit::InputBindings>();
  keys.LeanLeft = static_cast<int>(engine::Key::q);
  auto& lean = scene().create_object("Lean").add_component<kit::LeanController>();
  frames(1);

  lean.lean_left();
  EXPECT_EQ(lean.lean_state, kit::LeanController::kLeft);
  lean.lean_left();
  EXPECT_EQ(lean.lean_state, kit::LeanController::kNone) << "twice left is upright again";
  lean.lean_left();
  lean.lean_right();
  EXPECT_EQ(lean.lean_state, kit::LeanController::kRight) << "right while left goes straight right";

  lean.lean_state = kit::LeanController::kNone;
  // The key stays down for all 30 frames yet counts as one press. Toggling in each frame would end
  // upright again, as 30 is even.
  engine_.system<engine::Input>().feed_key(engine::Key::q, true);
  frames(30);
  EXPECT_EQ(lean.lean_state, kit::LeanController::kLeft);
  EXPECT_NEAR(lean.transform().local_euler_angles().z, lean.lean_angle, 0.1f);
  // A left lean has a positive roll about z but a negative x offset.
  EXPECT_NEAR(lean.transform().local_position().x, -lean.lean_offset, 0.01f);
  // The key is still held here, and that must not start a new lean.
  lean.lean_state = kit::LeanController::kNone;
  frames(30);
  EXPECT_NEAR(lean.transform().local_position().x, 0, 0.01f);
}

}  // namespace
