// The first-person controller: gait, stamina, look and the camera roll's mode.
#include "kit/first_person_controller.h"

#include <functional>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/input/input.h"
#include "kit/input_bindings.h"
#include "kit/movement_roll.h"
#include "kit/shared_state.h"
#include "kit/vitals.h"
#include "support/headless_world.h"

namespace {

class RollProbe : public engine::Cloneable<RollProbe>, public kit::MovementRoll {};

class ControllerTest : public testing_support::EngineTest {
 protected:
  // The bindings, the roll and the animator are all in place before the controller is added and
  // the first frame runs, so a test starts with a controller that has had one frame to find them.
  ControllerTest() : player(scene().create_object("Player")) {
    auto& keys = scene().create_object("Input").add_component<kit::InputBindings>();
    keys.Run = static_cast<int>(engine::Key::left_shift);
    keys.Jump = static_cast<int>(engine::Key::space);
    keys.Crouch = static_cast<int>(engine::Key::c);
    roll = &scene().create_object("Camera roll").add_component<RollProbe>();

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->add_bool("Walk");
    controller->add_bool("Run");
    controller->add_layer("Base").add_state("Idle");
    auto& holder = scene().create_object("WeaponHolder");
    animator = &holder.add_component<engine::Animator>();
    animator->controller = controller;

    player.tag = "Player";
    player.create_child("CameraHolder").create_child("Lean");
    vitals = &player.add_component<kit::PlayerVitals>();
    vitals->useConsumeSystem = false;
    fpc = &player.add_component<kit::FirstPersonController>();
    fpc->weapon_holder_animator = animator;
    frames(1);
  }

  engine::Input& input() { return engine_.system<engine::Input>(); }
  void hold(engine::Key k, bool down) { input().feed_key(k, down); }

  engine::SceneObject& player;
  kit::FirstPersonController* fpc = nullptr;
  kit::PlayerVitals* vitals = nullptr;
  engine::Animator* animator = nullptr;
  RollProbe* roll = nullptr;
};

// The gait shows in two places that must agree: the Walk and Run bools of the animator, and the
// roll multiplier, which is 0 at rest, 1 walking and 2 running.
TEST_F(ControllerTest, KeyboardWalksAndRunsWithTheGaitBoolsAndRollMode) {
  EXPECT_EQ(fpc->camera_holder, &player.child(0)->transform());
  hold(engine::Key::w, true);
  frames(2);
  EXPECT_TRUE(animator->get_bool("Walk"));
  EXPECT_FALSE(animator->get_bool("Run"));
  EXPECT_EQ(roll->multiplier, 1);
  hold(engine::Key::left_shift, true);
  frames(2);
  EXPECT_TRUE(animator->get_bool("Run"));
  EXPECT_EQ(roll->multiplier, 2);
  // Both keys are released before the next frame, so the step goes from running straight to rest.
  hold(engine::Key::w, false);
  hold(engine::Key::left_shift, false);
  frames(2);
  EXPECT_FALSE(animator->get_bool("Walk"));
  EXPECT_FALSE(animator->get_bool("Run"));
  EXPECT_EQ(roll->multiplier, 0);
}

TEST_F(ControllerTest, WalkingMovesAlongTheBodysHeading) {
  fpc->yaw = 90;  // facing +x
  hold(engine::Key::w, true);
  const engine::Vec3 start = player.transform().position();
  frames(30);
  const engine::Vec3 moved = player.transform().position() - start;
  // A distance is compared directly with a speed, which holds because the 30 frames add up to
  // about one second.
  EXPECT_NEAR(moved.x, fpc->walk_speed, 0.25f);
  EXPECT_NEAR(moved.z, 0, 0.05f);
}

TEST_F(ControllerTest, WithOnScreenControlsTheKeyboardStillWalksWhileTheStickRests) {
  kit::shared(engine_).useMobileInput = true;
  // A stick at exactly zero counts as resting, and then the keys drive the walk even in mobile
  // mode.
  kit::shared(engine_).joystickInputVector = {0, 0};
  fpc->yaw = 90;
  hold(engine::Key::w, true);
  const engine::Vec3 start = player.transform().position();
  frames(30);
  EXPECT_GT(player.transform().position().x - start.x, fpc->walk_speed * 0.75f);
}

TEST_F(ControllerTest, RunningSpendsStaminaAndAnEmptyTankWalks) {
  // A nearly empty tank, so that it runs dry well within the 30 frames below.
  vitals->stamina = 3;
  kit::shared(engine_).useMobileInput = true;
  // Full deflection alone makes the player run, with no run key held. The stick stays there to the
  // end of the test, so the change from running to walking and back comes from stamina alone.
  kit::shared(engine_).joystickInputVector = {0, 1};  // pushed to the rim
  frames(2);
  EXPECT_TRUE(fpc->is_running);
  frames(30);
  // Some stamina may already have come back by now, but while it is below stamina_to_run_again the
  // player keeps walking. That gap stops the gait from flickering between run and walk at an empty
  // tank.
  EXPECT_LT(vitals->stamina, fpc->stamina_to_run_again);
  EXPECT_FALSE(fpc->is_running) << "winded: walks while stamina comes back";
  EXPECT_TRUE(fpc->is_walking);
  frames(90);
  EXPECT_TRUE(fpc->is_running) << "breath caught after resting from the run";
}

TEST_F(ControllerTest, TouchLookTurnsTheBodyAndPitchesTheCameraHolderWithinLimits) {
  kit::shared(engine_).useMobileInput = true;
  kit::shared(engine_).touchPanelLook = {10, 0};
  frames(1);
  kit::shared(engine_).touchPanelLook = {0, 0};
  EXPECT_NEAR(fpc->yaw, 10 * fpc->touch_look_sensitivity, 1e-3);
  // Yaw 0 faces +z and yaw 90 faces +x, so the x part of the forward vector is the sine of the
  // yaw.
  EXPECT_NEAR(player.transform().forward().x, std::sin(glm::radians(fpc->yaw)), 1e-3);
  // A downward drag raises the pitch, since positive pitch looks down. This one is far larger than
  // the limit allows, so the pitch has to stop at max_pitch exactly.
  kit::shared(engine_).touchPanelLook = {0, -1000};
  frames(1);
  EXPECT_FLOAT_EQ(fpc->pitch, fpc->max_pitch);
}

TEST_F(ControllerTest, ABodyTurnedFromOutsideLooksOnFromItsNewHeading) {
  kit::shared(engine_).useMobileInput = true;
  // The rotation is set on the transform and not through yaw. The controller has to take the new
  // heading over, or its next frame would write the old yaw back.
  player.transform().set_rotation(engine::euler_degrees({0, 90, 0}));  // placed facing +x
  frames(2);
  EXPECT_NEAR(player.transform().forward().x, 1, 1e-3) << "not turned back to the old heading";
  kit::shared(engine_).touchPanelLook = {5, 0};
  frames(1);
  kit::shared(engine_).touchPanelLook = {0, 0};
  // The drag adds to 90 and not to 0, which shows that the controller's own yaw followed the
  // outside turn.
  EXPECT_NEAR(fpc->yaw, 90 + 5 * fpc->touch_look_sensitivity, 1e-2);
}

TEST_F(ControllerTest, AFrozenGameOrADeadPlayerNeitherMovesNorLooks) {
  kit::shared(engine_).useMobileInput = true;
  kit::shared(engine_).joystickInputVector = {0, 1};
  kit::shared(engine_).touchPanelLook = {5, 5};
  // Frames still run at scale 0, so the controller is updated with the stick and the look field
  // both pushed and must ignore them.
  engine_.time().set_scale(0);
  const engine::Vec3 start = player.transform().position();
  frames(10);
  EXPECT_EQ(player.transform().position(), start);
  EXPECT_EQ(fpc->yaw, 0);
  EXPECT_FALSE(fpc->is_walking);
  engine_.time().set_scale(1);
  // The inputs set at the top are still in force and time runs again, so health 0 is now the one
  // thing holding the player still.
  vitals->health = 0;
  frames(10);
  EXPECT_EQ(player.transform().position(), start);
  EXPECT_EQ(fpc->yaw, 0);
}

TEST_F(ControllerTest, CrouchFlagLowersTheCameraAndSlowsTheWalk) {
  // Taken before crouching, because the drop is measured from the standing height.
  const float standing = fpc->camera_holder->local_position().y;
  fpc->is_crouching = true;
  // The camera gets 30 frames to come down before its height is checked.
  frames(30);
  EXPECT_NEAR(fpc->camera_holder->local_position().y, standing - fpc->crouch_drop, 0.01f);
  // The flag is already true here, so a single key press turns it off.
  hold(engine::Key::c, true);
  frames(1);
  EXPECT_FALSE(fpc->is_crouching) << "the crouch key toggles the same flag";
}

TEST_F(ControllerTest, WithOnScreenControlsTheKeysStillJumpCrouchAndTheCapturedMouseLooks) {
  kit::shared(engine_).useMobileInput = true;
  hold(engine::Key::c, true);
  frames(1);
  hold(engine::Key::c, false);
  EXPECT_TRUE(fpc->is_crouching) << "C crouches beside the on-screen stance control";

  // Pointer movement is what tells the input system that a mouse exists. The capture is then taken
  // in the following frame, and relative motion is fed after that.
  input().feed_pointer_move({10, 10});  // a mouse is there
  frames(1);
  ASSERT_TRUE(input().pointer_captured()) << "playing: the mouse is held for look";
  input().feed_pointer_motion({50, 0});
  kit::shared(engine_).touchPanelLook = {5, 0};
  frames(1);
  kit::shared(engine_).touchPanelLook = {0, 0};
  // Mouse motion counts for a tenth before its sensitivity, so 50 units give 5, while the look
  // field's 5 is used as it is. Both arrive in the same frame and are summed.
  EXPECT_NEAR(fpc->yaw, 5 * fpc->mouse_look_sensitivity + 5 * fpc->touch_look_sensitivity, 1e-3)
      << "mouse and look field turn the view together";
}

TEST_F(ControllerTest, LookSettingsScaleAndInvertEachSourceApart) {
  kit::shared(engine_).useMobileInput = true;
  input().feed_pointer_move({10, 10});
  frames(1);
  fpc->mouse_sensitivity_scale = 2;
  fpc->touch_sensitivity_scale = 0.5f;
  fpc->invert_look_y = true;
  input().feed_pointer_motion({10, 10});
  kit::shared(engine_).touchPanelLook = {4, 0};
  frames(1);
  kit::shared(engine_).touchPanelLook = {0, 0};
  // Worked through: 10 mouse units become 1 and are doubled by the mouse scale, while 4 touch
  // units are halved by the touch scale. Neither scale may leak into the other source.
  EXPECT_NEAR(fpc->yaw, 1 * fpc->mouse_look_sensitivity * 2 + 4 * fpc->touch_look_sensitivity * 0.5f, 1e-3);
  EXPECT_NEAR(fpc->pitch, 1 * fpc->mouse_look_sensitivity * 2, 1e-3) << "inverted: moving up looks down";
}

TEST_F(ControllerTest, TheMouseIsLetGoWhenTheGameStopsBeingPlayed) {
  input().feed_pointer_move({10, 10});
  frames(1);
  ASSERT_TRUE(input().pointer_capture_wanted());
  // Each case pairs a way out of play with the step that undoes it, because all cases run one
  // after another on the same fixture. A leave that restored too little would spoil the cases
  // after it.
  struct Case {
    const char* why;
    std::function<void()> enter, leave;
  };
  const Case cases[] = {
      {"frozen", [&] { engine_.time().set_scale(0); }, [&] { engine_.time().set_scale(1); }},
      {"a window open", [&] { kit::shared(engine_).cursor_locked = false; }, [&] { kit::shared(engine_).cursor_locked = true; }},
      {"dead", [&] { vitals->health = 0; }, [&] { vitals->health = 100; }},
      {"controller off", [&] { fpc->set_enabled(false); }, [&] { fpc->set_enabled(true); }},
  };
  for (const Case& c : cases) {
    c.enter();
    frames(1);
    EXPECT_FALSE(input().pointer_capture_wanted()) << c.why;
    c.leave();
    frames(1);
    EXPECT_TRUE(input().pointer_capture_wanted()) << c.why << ", then back";
  }
}

}  // namespace
