// What tells the player they hit or were hit, on the real mission through its controls: the
// hit marker on a knife's or a gun's hit and not on a miss, the kill's own mark on the last
// blow, a zombie's flinch that does not stop its walk, its fall into a ragdoll, the red edge
// toward a zombie that strikes, and the low-health state on either side of its threshold.
#include <gtest/gtest.h>

#include <cmath>

#include "app/aim_assist.h"
#include "support/mission_play.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "game/presentation/damage_indicator.h"
#include "game/presentation/hit_marker.h"
#include "game/presentation/low_health.h"

namespace road {
namespace {

using game::HitMarker;
using game::ScreenEdge;

class Feedback : public MissionPlay {
 protected:
  HitMarker& marker() { return *engine_.find_component<HitMarker>(); }
  game::DamageIndicator& indicator() { return *engine_.find_component<game::DamageIndicator>(); }
  game::LowHealth& low_health() { return *engine_.find_component<game::LowHealth>(); }
  const engine::Transform& eye() { return engine::Camera::main(engine_)->transform(); }
  engine::Vec3 player_at() { return engine_.find_with_tag("Player")->transform().position(); }

  // Puts a zombie `metres` away from the player at `bearing` degrees from the view (positive to
  // the right), on the street.
  void put(game::ZombieEnemy& z, float bearing, float metres) {
    const engine::Vec3 f = glm::normalize(engine::Vec3{eye().forward().x, 0, eye().forward().z});
    const engine::Vec3 right{f.z, 0, -f.x};
    const float a = glm::radians(bearing);
    ASSERT_TRUE(z.object().get_component<engine::NavMeshAgent>()->warp(player_at() + (f * std::cos(a) + right * std::sin(a)) * metres));
  }
  // Holds FIRE with a thumb until `done`, at most `seconds`.
  bool fire_until(const std::function<bool()>& done, double seconds) {
    const engine::Vec2 fire =
        engine_.find("FireButton")->get_component<engine::ui::RectTransform>()->screen_center();
    auto& in = engine_.system<engine::Input>();
    in.feed_touch(5, engine::TouchAction::down, fire);
    const bool held = run_until(done, seconds);
    in.feed_touch(5, engine::TouchAction::up, fire);
    frames(1);
    return held;
  }
  // Lets zombie `z` strike until the player has lost health; false if it never did.
  bool struck_by(game::ZombieEnemy& z, float bearing) {
    const int before = vitals().health;
    z.isWorried = true;
    for (int tries = 0; tries < 90; ++tries) {
      put(z, bearing, 1.0f);  // it keeps its place beside the player while it swings
      frames(1);
      if (vitals().health < before) return true;
    }
    return false;
  }
  // Sends a zombie back to where the mission placed it, well away from the player.
  void send_away(game::ZombieEnemy& z, engine::Vec3 home) {
    ASSERT_TRUE(z.object().get_component<engine::NavMeshAgent>()->warp(home));
  }
};

TEST_F(Feedback, AHitMarksTheCrosshairAMissDoesNotAndTheKillingBlowHasItsOwnMark) {
  engine_.system<app::AimAssist>();
  enter({.weapon1 = "AR15", .rounds1 = 30});
  game::ZombieEnemy& z = zombie(0);
  auto* kill_group = marker().kill_group;
  ASSERT_TRUE(marker().hit_group && kill_group);

  // The knife swung at the air, the zombie still far off: nothing.
  ASSERT_GT(glm::distance(z.transform().position(), player_at()), 20.0f);
  tap("FireButton");
  frames(2);
  EXPECT_EQ(marker().shown(), HitMarker::Shown::none) << "a miss marked the crosshair";

  // The knife into a zombie close ahead: the hit's mark, shown, then gone within its time.
  put(z, 0, 1.2f);
  frames(1);
  const float full = z.health;
  seconds(0.6);  // the knife's swing is ready again
  tap("FireButton");
  frames(1);
  ASSERT_LT(z.health, full) << "the knife did not land";
  EXPECT_EQ(marker().shown(), HitMarker::Shown::hit);
  EXPECT_GT(marker().hit_group->alpha, 0.5f);
  EXPECT_EQ(kill_group->alpha, 0);
  // The zombie flinches from the blow without stopping where it goes.
  EXPECT_GT(z.flinch_lean(), 2.0f);
  seconds(0.5);
  EXPECT_EQ(marker().shown(), HitMarker::Shown::none);
  EXPECT_EQ(marker().hit_group->alpha, 0);
  EXPECT_EQ(z.flinch_lean(), 0);

  // The rifle at a zombie in the street: hits until it falls, and the last is a kill.
  tap("WeaponButton");
  ASSERT_EQ(in_hand_name(), "AR15");
  put(z, 0, 8);
  frames(2);
  bool marked_hit = false;
  ASSERT_TRUE(fire_until([&] {
    marked_hit = marked_hit || marker().shown() == HitMarker::Shown::hit;
    return z.health <= 0;
  }, 6)) << "the zombie was not shot dead";
  frames(1);
  EXPECT_TRUE(marked_hit);
  EXPECT_EQ(marker().shown(), HitMarker::Shown::kill);
  EXPECT_GT(kill_group->alpha, 0.5f);
  seconds(0.7);
  EXPECT_EQ(marker().shown(), HitMarker::Shown::none);
}

// A flinching zombie keeps coming: its walk goes on through the blow.
TEST_F(Feedback, AFlinchDoesNotStopAZombiesWalk) {
  engine_.system<app::AimAssist>();
  enter({.weapon1 = "Glock", .rounds1 = 12});
  game::ZombieEnemy& z = zombie(0);
  z.health = 1000;  // so the shots do not end it
  tap("WeaponButton");
  put(z, 0, 12);
  frames(2);
  ASSERT_TRUE(fire_until([&] { return z.flinch_lean() > 0; }, 3)) << "no flinch";
  const engine::Vec3 from = z.transform().position();
  seconds(z.flinchSeconds);
  EXPECT_GT(glm::distance(z.transform().position(), from), 0.1f) << "the flinch stopped the zombie";
}

// Shot dead, a zombie's body goes limp and falls onto the street, away from the shooter, and
// stays there.
TEST_F(Feedback, AZombieShotDeadFallsIntoItsRagdoll) {
  engine_.system<app::AimAssist>();
  enter({.weapon1 = "AR15", .rounds1 = 30});
  game::ZombieEnemy& z = zombie(0);
  tap("WeaponButton");
  put(z, 0, 7);
  frames(2);
  ASSERT_TRUE(fire_until([&] { return z.health <= 0; }, 6));
  const float stood = glm::distance(z.object().find_descendant("Head")->transform().position(), player_at());
  seconds(3);
  ASSERT_TRUE(z.dead());
  EXPECT_FALSE(z.object().get_component<engine::Animator>()->enabled());
  engine::SceneObject* trunk = z.object().find_child("Body");
  ASSERT_NE(trunk, nullptr);
  auto* trunk_body = trunk->get_component<engine::Rigidbody>();
  ASSERT_NE(trunk_body, nullptr);
  EXPECT_FALSE(trunk_body->is_kinematic());
  // Lying, not standing: the trunk's up has tipped far over, and its middle is low.
  const engine::Vec3 up = trunk->transform().rotation() * engine::Vec3{0, 1, 0};
  EXPECT_LT(up.y, 0.6f) << "the trunk still stands";
  const float ground = z.transform().position().y;
  const float head = z.object().find_descendant("Head")->transform().position().y;
  EXPECT_LT(head - ground, 0.5f) << "the head is still up";
  EXPECT_GT(glm::distance(z.object().find_descendant("Head")->transform().position(), player_at()), stood + 0.5f)
      << "it did not fall away from the shot";
  // At rest: a second later it lies where it lay.
  const engine::Vec3 lay = trunk->transform().position();
  seconds(1);
  EXPECT_LT(glm::distance(trunk->transform().position(), lay), 0.05f);
}

// A blow lights the edge toward the striker, by its bearing from the view, and fades in about a
// second.
TEST_F(Feedback, ABlowLightsTheEdgeTowardTheStrikerAndFades) {
  enter({});
  game::ZombieEnemy& z = zombie(0);
  const engine::Vec3 home = z.transform().position();
  struct Case {
    float bearing;
    ScreenEdge edge;
  };
  for (Case c : {Case{-90, ScreenEdge::left}, Case{90, ScreenEdge::right}, Case{180, ScreenEdge::bottom},
                 Case{0, ScreenEdge::top}}) {
    vitals().health = 100;
    ASSERT_TRUE(struck_by(z, c.bearing)) << "no blow from " << c.bearing;
    send_away(z, home);
    frames(1);
    for (ScreenEdge e : {ScreenEdge::top, ScreenEdge::right, ScreenEdge::bottom, ScreenEdge::left}) {
      if (e == c.edge)
        EXPECT_GT(indicator().edge_alpha(e), 0.5f) << "bearing " << c.bearing;
      else
        EXPECT_EQ(indicator().edge_alpha(e), 0) << "bearing " << c.bearing << " lit edge " << static_cast<int>(e);
    }
    EXPECT_GT(indicator().edges[static_cast<std::size_t>(c.edge)]->draw_alpha(), 0.5f) << "not on screen";
    seconds(0.5);
    EXPECT_LT(indicator().edge_alpha(c.edge), 0.5f);
    seconds(0.6);
    EXPECT_EQ(indicator().edge_alpha(c.edge), 0) << "still lit after a second";
  }
}

// The edge follows the striker as the player turns: a blow from the left lights the left edge,
// and turning left toward where it came from carries the red to the top.
TEST_F(Feedback, TurningTowardTheStrikerCarriesTheRedToTheTop) {
  enter({});
  game::ZombieEnemy& z = zombie(0);
  const engine::Vec3 home = z.transform().position();
  ASSERT_TRUE(struck_by(z, -70));
  const engine::Vec3 struck_from = z.transform().position();
  send_away(z, home);
  frames(1);
  ASSERT_GT(indicator().edge_alpha(ScreenEdge::left), 0.5f);
  // A thumb drags the look field, turning the view left, until the spot is ahead.
  for (int i = 0; i < 8 && std::abs(game::bearing_degrees(eye().position(), eye().forward(), struck_from)) > 40; ++i)
    play("drag 55% 30% 75% 30% 0.1\n", "turn left");
  ASSERT_LT(std::abs(game::bearing_degrees(eye().position(), eye().forward(), struck_from)), 40.0f)
      << "the view did not turn toward it";
  EXPECT_GT(indicator().edge_alpha(ScreenEdge::top), 0);
  EXPECT_EQ(indicator().edge_alpha(ScreenEdge::left), 0);
}

// At 30 health or less the edges darken and pulse with a heartbeat; at 31 they are clear, and
// a dead player hears no heart.
TEST_F(Feedback, LowHealthDarkensAndBeatsAtThirtyOrLess) {
  enter({});
  game::LowHealth& low = low_health();
  vitals().apply_damage(69);  // 31 left, as a zombie's blows would leave it
  sounds_played();
  seconds(2);
  EXPECT_FALSE(low.active());
  EXPECT_EQ(low.vignette->draw_alpha(), 0);
  EXPECT_FALSE(has(sounds_played(), "heartbeat"));

  vitals().apply_damage(1);
  seconds(2.5);
  EXPECT_TRUE(low.active());
  EXPECT_GT(low.vignette->draw_alpha(), 0.4f);
  EXPECT_GE(low.beats(), 2);
  EXPECT_TRUE(has(sounds_played(), "heartbeat"));

  // A first aid kit's worth back: the edges clear again.
  vitals().add_health(40);
  seconds(2);
  EXPECT_FALSE(low.active());
  EXPECT_LT(low.vignette->draw_alpha(), 0.02f);

  vitals().apply_damage(100);
  frames(2);
  sounds_played();
  seconds(1.5);
  EXPECT_FALSE(low.active());
  EXPECT_FALSE(has(sounds_played(), "heartbeat"));
}

}  // namespace
}  // namespace road
