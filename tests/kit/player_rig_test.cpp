/*
 * Builds the player rig on a bare object above a floor and checks the result in two steps. First
 * come the tag, the child order and the links between camera, camera holder and weapon holder;
 * then 45 frames of physics must leave the controller grounded.
 */
#include "kit/player_rig.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "kit/first_person_controller.h"
#include "kit/lean_controller.h"
#include "kit/shared_state.h"
#include "support/headless_world.h"

namespace {

using PlayerRigTest = testing_support::EngineTest;

TEST_F(PlayerRigTest, TheTreeKeepsTheContractsTheGameRelies) {
  auto& floor = scene().create_object("Floor");
  // A box 0.2 thick centred on y = 0 has its top at 0.1, the height expected at the end. The
  // player starts at 0.2, so it has to come down to be grounded.
  floor.add_component<engine::BoxCollider>().size = {20, 0.2f, 20};
  auto& player = scene().create_object("Player");
  player.transform().set_position({0, 0.2f, 0});
  kit::PlayerRig rig = kit::build_player_rig(player);

  EXPECT_EQ(engine_.find_with_tag("Player"), &player);
  ASSERT_EQ(player.child(0), rig.camera_holder);
  ASSERT_NE(rig.camera_holder->child(0), nullptr);
  EXPECT_NE(rig.camera_holder->child(0)->get_component<kit::LeanController>(), nullptr);
  EXPECT_EQ(engine::Camera::main(engine_), rig.camera);
  EXPECT_TRUE(rig.weapon_holder->is_descendant_of(*rig.camera_object));

  kit::shared(engine_).useMobileInput = true;
  frames(45);
  EXPECT_TRUE(rig.controller->is_grounded);
  EXPECT_NEAR(player.transform().position().y, 0.1f, 0.08f) << "feet on the floor's top";
}

}  // namespace
