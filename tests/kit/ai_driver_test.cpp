/*
 * Checks that the driver hands a navigation agent's desired velocity to a character mover once a
 * frame, a zero move inside the stopping distance, and nothing while the agent is disabled. The
 * fixture bakes a floor, then puts the agent, a recording mover and the driver on one object. The
 * test steps frames and reads the recorded moves back.
 */
#include "kit/ai_driver.h"

#include <glm/geometric.hpp>

#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "kit/character_mover.h"
#include "support/headless_world.h"

namespace {

class MoverProbe : public engine::Cloneable<MoverProbe>, public kit::CharacterMover {
 public:
  std::vector<engine::Vec3> moves;
  void Move(engine::Vec3 move, bool crouch, bool jump) override {
    moves.push_back(move);
    EXPECT_FALSE(crouch);
    EXPECT_FALSE(jump);
  }
};

class AiDriverTest : public testing_support::EngineTest {
 protected:
  AiDriverTest() {
    auto& floor = scene().create_object("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the zombie stands.
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<engine::BoxCollider>().size = {20, 1, 20};
    EXPECT_TRUE(engine_.system<engine::Navigation>().bake(scene()));
    auto& zombie = scene().create_object("Zombie");
    zombie.transform().set_position({-5, 0, -5});
    agent = &zombie.add_component<engine::NavMeshAgent>();
    mover = &zombie.add_component<MoverProbe>();
    driver = &zombie.add_component<kit::AICharacterDriver>();
    frames(1);
  }
  engine::NavMeshAgent* agent = nullptr;
  MoverProbe* mover = nullptr;
  kit::AICharacterDriver* driver = nullptr;
};

TEST_F(AiDriverTest, FeedsTheAgentsDesiredVelocityIntoMoveUntilInsideTheStoppingDistance) {
  EXPECT_FALSE(agent->update_rotation) << "the character turns itself";
  EXPECT_TRUE(agent->update_position);
  ASSERT_TRUE(agent->set_destination({5, 0, 5}));
  frames(3);
  ASSERT_FALSE(mover->moves.empty());
  EXPECT_GT(glm::length(mover->moves.back()), 0.1f);
  EXPECT_NEAR(glm::length(mover->moves.back() - agent->desired_velocity()), 0, 0.5f);

  // The floor is 20 by 20, so no point on it is as far as 1000 from the destination.
  agent->stopping_distance = 1000;  // as good as arrived
  mover->moves.clear();
  frames(2);
  // Arriving does not end the calls: two frames give two moves, both still delivered but now zero.
  ASSERT_EQ(mover->moves.size(), 2u);
  EXPECT_EQ(mover->moves.back(), engine::Vec3(0, 0, 0));

  agent->set_enabled(false);
  mover->moves.clear();
  frames(3);
  EXPECT_TRUE(mover->moves.empty()) << "nothing while the agent is switched off";
}

}  // namespace
