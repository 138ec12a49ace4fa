// What a shot leaves in the world on the real mission, fired with the on-screen controls: the
// muzzle flash and tracer of every shot, blood where it strikes a zombie, dust where it strikes
// the street; and the blast of a thrown grenade.
#include <gtest/gtest.h>

#include "support/mission_play.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "kit/grenade.h"

namespace road {
namespace {

using engine::EffectKind;

TEST_F(MissionPlay, AShotAtAZombieBleedsItAndAShotAtTheStreetRaisesDust) {
  enter({.weapon1 = "AR15", .rounds1 = 30, .items = {"Grenade"}});
  tap("WeaponButton");
  ASSERT_EQ(in_hand_name(), "AR15");
  engine::Effects& fx = engine_.system<engine::Effects>();

  // A zombie stands in the sights, four metres ahead.
  const engine::Transform& eye = engine::Camera::main(engine_)->transform();
  game::ZombieEnemy& z = zombie(0);
  engine::Vec3 ahead = eye.position() + eye.forward() * 4.0f;
  ahead.y = engine_.find_with_tag("Player")->transform().position().y;
  z.object().get_component<engine::NavMeshAgent>()->warp(ahead);
  frames(2);
  fx.clear();
  const float health = z.health;
  tap("FireButton");
  ASSERT_LT(z.health, health) << "the shot missed the zombie";
  EXPECT_GT(fx.made(EffectKind::flash), 0u) << "no muzzle flash";
  EXPECT_GT(fx.made(EffectKind::tracer), 0u) << "no tracer";
  EXPECT_GT(fx.made(EffectKind::blood), 0u) << "no blood on the zombie";
  EXPECT_EQ(fx.made(EffectKind::dust), 0u) << "dust off a zombie";

  // The zombie steps away; the next shot goes down into the street.
  z.object().get_component<engine::NavMeshAgent>()->warp(ahead + eye.right() * 30.0f);
  look_down(290);
  seconds(1);
  fx.clear();
  tap("FireButton");
  EXPECT_GT(fx.made(EffectKind::dust), 0u) << "no dust off the street";
  EXPECT_EQ(fx.made(EffectKind::blood), 0u) << "blood off the street";
  // All of it is gone a few seconds later.
  seconds(3);
  EXPECT_TRUE(fx.sprites().empty() && fx.streaks().empty());
  EXPECT_EQ(fx.count(EffectKind::dust), 0u);

  // A grenade thrown into the street goes off in fire and smoke.
  tap("GrenadeButton");
  tap("FireButton");
  ASSERT_TRUE(run_until([&] { return fx.made(EffectKind::fire) > 0; }, 6)) << "the blast showed no fire";
  EXPECT_GT(fx.count(EffectKind::smoke), 0u) << "the smoke should hang on";
  EXPECT_FALSE(fx.lights().empty()) << "the blast lights nothing";
}

}  // namespace
}  // namespace road
