// What a shot leaves in the world on the real mission, fired with the on-screen controls: the
// muzzle flash and tracer of every shot, blood where it strikes a zombie (kept small on screen
// at arm's length), dust where it strikes the street; and the blast of a thrown grenade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/mission_play.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "kit/explosion_effect.h"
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
  // One explosion: no solid sphere of flash or smoke beside the soft fire.
  const auto* left = engine_.find_component<kit::ExplosionEffect>();
  ASSERT_NE(left, nullptr) << "the blast left no effect";
  EXPECT_TRUE(left->object().get_components_in_children<engine::MeshRenderer>(true).empty())
      << "the blast shows a solid of its own";
}

// A zombie shot at arm's length bleeds, but no sprite of the puff looks wider than a quarter of
// the screen's height, over the whole life of the puff; one shot at an ordinary range keeps its
// puff at full size.
TEST_F(MissionPlay, APointBlankHitsPuffStaysSmallOnScreenAndAFarOneKeepsItsSize) {
  enter({.weapon1 = "AR15", .rounds1 = 30});
  tap("WeaponButton");
  engine::Effects& fx = engine_.system<engine::Effects>();
  const engine::Camera& camera = *engine::Camera::main(engine_);
  const engine::Transform& eye = camera.transform();
  game::ZombieEnemy& z = zombie(0);
  for (const float metres : {0.8f, 5.0f}) {
    engine::Vec3 ahead = eye.position() + eye.forward() * metres;
    ahead.y = engine_.find_with_tag("Player")->transform().position().y;
    z.object().get_component<engine::NavMeshAgent>()->warp(ahead);
    z.health = 1000;  // it stands through the shot
    seconds(0.5);
    fx.clear();
    tap("FireButton");
    ASSERT_GT(fx.made(EffectKind::blood), 0u) << metres << " m: the shot missed the zombie";
    float widest = 0, cut = 0;  // share of the screen's height; most taken off a sprite's size [m]
    for (int frame = 0; frame < 20 && fx.count(EffectKind::blood) > 0; ++frame) {
      const engine::RenderFrame& f = engine_.system<engine::RenderSystem>().build_frame();
      const engine::CameraPass& pass = f.passes.at(0);
      const float tan_half = std::tan(glm::radians(camera.field_of_view) / 2);
      for (std::uint32_t i = 0; i < pass.blended_effects_count; ++i) {
        const engine::EffectInstance& e = f.effects[pass.blended_effects_first + i];
        const float d = glm::length(engine::Vec3(e.a) - pass.position);
        widest = std::max(widest, e.a.w / (2 * d * tan_half));
      }
      for (const engine::EffectSprite& s : fx.sprites())
        cut = std::max(cut, s.current_size() - s.size_seen_from(pass.position));
      frames(1);
    }
    if (metres < 1) {
      EXPECT_LT(widest, 0.25f) << "the puff fills the view at arm's length";
    } else {
      EXPECT_GT(widest, 0.02f) << "the puff is lost at " << metres << " m";
      EXPECT_FLOAT_EQ(cut, 0) << "the puff was cut down at " << metres << " m";
    }
  }
}

}  // namespace
}  // namespace road
