/*
 * Checks how the component drives the animator's left-hand goal, by running whole frames and then
 * reading the weights and positions the animator holds. The fixture pairs a one-state character
 * with a separate target object, and each test changes only the active flag, the target or the
 * animator's weights before the next frame.
 */
#include "game/presentation/ik.h"

#include "engine/anim/animator_controller.h"
#include "support/headless_world.h"

namespace {

class IkTest : public testing_support::EngineTest {
 protected:
  IkTest() : character(scene().create_object("Soldier")), hand_target(scene().create_object("Grip")) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->add_layer("Base").add_state("Idle");
    animator = &character.add_component<engine::Animator>();
    animator->controller = controller;
    ik = &character.add_component<game::IK>();
    ik->leftHandObj = &hand_target.transform();
    hand_target.transform().set_position({1, 2, 3});
  }
  engine::SceneObject& character;
  engine::SceneObject& hand_target;
  engine::Animator* animator = nullptr;
  game::IK* ik = nullptr;
};

TEST_F(IkTest, PinsTheLeftHandWhileActive) {
  ik->ikActive = true;
  frames(2);
  EXPECT_EQ(animator->ik_position_weight(engine::IkGoal::left_hand), 1);
  EXPECT_EQ(animator->ik_rotation_weight(engine::IkGoal::left_hand), 1);
  EXPECT_EQ(animator->ik_position(engine::IkGoal::left_hand), engine::Vec3(1, 2, 3));
}

TEST_F(IkTest, InactiveForcesTheWeightsToZeroEveryPass) {
  frames(1);
  // Raised by hand first, so the zeros read below must have been written by the component's pass
  // and cannot be values left from the start.
  animator->set_ik_position_weight(engine::IkGoal::left_hand, 1);
  animator->set_ik_rotation_weight(engine::IkGoal::left_hand, 1);
  animator->set_look_at_weight(1);
  frames(1);
  EXPECT_EQ(animator->ik_position_weight(engine::IkGoal::left_hand), 0);
  EXPECT_EQ(animator->ik_rotation_weight(engine::IkGoal::left_hand), 0);
  EXPECT_EQ(animator->look_at_weight(), 0);
}

TEST_F(IkTest, ActiveWithoutATargetChangesNothing) {
  ik->ikActive = true;
  ik->leftHandObj = nullptr;
  frames(1);
  // One half is neither the 1 of an active hand nor the 0 of an inactive one, so a write of either
  // kind would show.
  animator->set_ik_position_weight(engine::IkGoal::left_hand, 0.5f);
  frames(1);
  EXPECT_EQ(animator->ik_position_weight(engine::IkGoal::left_hand), 0.5f);
}

}  // namespace
