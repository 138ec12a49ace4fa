/*
 * Checks the zombie rules as plain functions, with no scene, engine or physics: each test passes
 * in numbers and compares the result. Only the damage draw involves chance, and it uses a fixed
 * seed.
 */
#include "game/enemies/zombie_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/util/random.h"

namespace ge = game::enemies;

TEST(ZombieRules, DamageStaysBelowMaxDamage) {
  engine::Random random(99);
  std::set<int> seen;
  // With nine possible values, 2000 draws leave practically no chance of missing one, so the set
  // shows the exact range.
  for (int i = 0; i < 2000; ++i) seen.insert(ge::draw_attack_damage(random, 10));
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 9);
  EXPECT_EQ(seen.size(), 9u);
  // A maximum that leaves no room for a draw still gives 1.
  EXPECT_EQ(ge::draw_attack_damage(random, 1), 1);
  EXPECT_EQ(ge::draw_attack_damage(random, -5), 1);
}

TEST(ZombieRules, SteeringIsInTheZombiesFrame) {
  // Facing +x (a yaw of 90°), a movement toward +x is straight ahead; toward +z is to the left.
  const engine::Quat facing_x = glm::angleAxis(glm::radians(90.0f), engine::Vec3{0, 1, 0});
  auto ahead = ge::steer({2, 0, 0}, facing_x, {0, 1, 0});
  EXPECT_NEAR(ahead.forward_amount, 1.0f, 1e-5f);  // clipped to length 1
  EXPECT_NEAR(ahead.turn_amount, 0.0f, 1e-5f);
  auto left = ge::steer({0, 0, 0.5f}, facing_x, {0, 1, 0});
  EXPECT_NEAR(left.forward_amount, 0.0f, 1e-5f);
  EXPECT_NEAR(left.turn_amount, -static_cast<float>(M_PI) / 2, 1e-5f);
}

TEST(ZombieRules, ExtraTurnBlendsBetweenTurnSpeeds) {
  // Standing still uses the first speed: 180 degrees a second for 0.5 s is 90. Full forward uses
  // 360, giving 180.
  EXPECT_FLOAT_EQ(ge::extra_turn_degrees(1, 0, 180, 360, 0.5f), 90);
  EXPECT_FLOAT_EQ(ge::extra_turn_degrees(1, 1, 180, 360, 0.5f), 180);
  EXPECT_FLOAT_EQ(ge::extra_turn_degrees(1, 5, 180, 360, 0.5f), 180);  // forward clamped
}

TEST(ZombieRules, RootMotionKeepsTheVerticalVelocity) {
  // Movement times multiplier over time: 0.1 * 2 / 0.1 is 2 on x and 4 on z, while y keeps the
  // current -3.
  auto v = ge::root_motion_velocity({0.1f, 0.5f, 0.2f}, 2, 0.1f, {9, -3, 9});
  EXPECT_FLOAT_EQ(v.x, 2);
  EXPECT_FLOAT_EQ(v.y, -3);
  EXPECT_FLOAT_EQ(v.z, 4);
}

TEST(ZombieRules, CrawlersReachFarther) {
  EXPECT_LT(2.0f, ge::fight_reach(false));
  EXPECT_GE(2.0f, ge::fight_reach(true));
}
