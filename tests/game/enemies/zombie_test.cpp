// The zombies and their vision in the real mission scene, on the stand-in world.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "content/mission/mission_level.h"
#include "game/enemies/enemy_world_engine.h"
#include "game/enemies/npc_vision.h"
#include "game/enemies/zombie_enemy.h"
#include "support/mission_world.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/mini_map_entity.h"

namespace {

using engine::Vec3;

class Zombies : public mission_testing::MissionWorld {
 protected:
  static constexpr float kY = -2.2f;  // the streets
  // An open stretch of street, far from buildings.
  static constexpr Vec3 kSpot{-80, kY, -60};

  game::NPCVision& vision_of(game::ZombieEnemy& z) { return *z.vision; }
  const enemy_testing::FakeEnemyWorld::Agent& agent_of(game::ZombieEnemy& z) { return world->agent(z.object()); }
  // Keeps the player out of every zombie's way while a test looks at one.
  void park_player_far() { player->transform().set_position({80, kY, 80}); }
};

TEST_F(Zombies, AHitZombieChasesOutOfSightUntilItDies) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  // The player stands behind it: never in its cone.
  stage(z, kSpot, 0, kSpot + Vec3{0, 0, -10});
  frames(5);
  EXPECT_FALSE(vision_of(z).isPlayerVisible);
  EXPECT_FALSE(z.isWorried);
  z.ApplyHit(0);  // no damage still alarms
  EXPECT_TRUE(z.isWorried);
  for (int i = 0; i < 300; ++i) {
    frames(1);
    ASSERT_FALSE(vision_of(z).isPlayerVisible);
    ASSERT_TRUE(agent_of(z).destination.has_value());
    ASSERT_EQ(*agent_of(z).destination, player->transform().position());
    ASSERT_FLOAT_EQ(agent_of(z).speed, z.runSpeed);
  }
  z.ApplyHit(static_cast<int>(z.health));  // exactly 0: dies in its next frame, not now
  EXPECT_EQ(z.health, 0);
  EXPECT_TRUE(z.enabled());
  frames(1);
  EXPECT_TRUE(z.dead());
  EXPECT_FALSE(z.enabled());
  EXPECT_FALSE(world->agent_enabled(z.object()));
  // A ragdoll: the living body off, every limb's collider on and every limb moved by physics.
  EXPECT_FALSE(z.object().get_component<engine::Collider>()->enabled());
  for (auto* c : z.object().get_components_in_children<engine::Collider>(true))
    if (&c->object() != &z.object()) {
      EXPECT_TRUE(c->enabled()) << c->object().name;
    }
  for (auto* rb : z.object().get_components_in_children<engine::Rigidbody>(true))
    if (&rb->object() != &z.object()) {
      EXPECT_FALSE(rb->is_kinematic()) << rb->object().name;
      EXPECT_TRUE(rb->enabled()) << rb->object().name;
    }
  EXPECT_FALSE(z.object().get_component<game::MiniMapEntity>()->enabled());
  EXPECT_FALSE(z.animator->enabled());  // an upright one falls as a ragdoll
  EXPECT_EQ(mm->num_zombiewalker, 0);
}

TEST_F(Zombies, ALoneZombieGoesBackToWanderingAndRoarsAgain) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  stage(z, kSpot, 0, kSpot + Vec3{0, 0, 10});  // in front, in the open
  run_until([&] { return vision_of(z).isPlayerVisible; }, 1);
  frames(1);
  ASSERT_TRUE(vision_of(z).isPlayerVisible);
  EXPECT_FALSE(z.notRoared);  // roared at the sighting
  EXPECT_FLOAT_EQ(agent_of(z).speed, z.runSpeed);
  player->transform().set_position(kSpot + Vec3{0, 0, -10});  // behind it now
  run_until([&] { return !vision_of(z).isPlayerVisible; }, 1);
  frames(1);
  EXPECT_FALSE(vision_of(z).isPlayerVisible);
  EXPECT_TRUE(z.notRoared);
  EXPECT_FLOAT_EQ(agent_of(z).speed, z.wanderingSpeed);
  const int before = agent_of(z).destinations_set;
  player->transform().set_position(kSpot + Vec3{0, 0, 12});
  run_until([&] { return vision_of(z).isPlayerVisible; }, 1);
  frames(1);  // the zombie acts on what its vision saw
  EXPECT_TRUE(vision_of(z).isPlayerVisible);
  EXPECT_FALSE(z.notRoared);
  EXPECT_GT(agent_of(z).destinations_set, before);
}

TEST_F(Zombies, WanderingPicksANewDestinationOnItsTimer) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  stage(z, kSpot, 0, {80, kY, 80});
  frames(2);
  const int first = agent_of(z).destinations_set;
  ASSERT_GE(first, 1);  // no path at first: a destination at once
  const Vec3 start = z.transform().position();
  const int before = agent_of(z).destinations_set;
  run_until([&] { return agent_of(z).destinations_set > before; }, 20);
  EXPECT_NEAR(z.timerW, 0, 1e-6);
  // Destinations lie on the navigation mesh within the wandering radius.
  const Vec3 d = *agent_of(z).destination;
  EXPECT_LE(glm::distance(d, start), 2 * z.wanderingRadius);
  EXPECT_FLOAT_EQ(d.y, kY);
}

TEST_F(Zombies, NoPointOnTheMeshNearTheDrawMeansTheWorldOrigin) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  world->nav_half_size = -1e9f;  // nowhere is near the mesh
  world->floor_y = 1e6f;
  EXPECT_EQ(z.RandomNavSphere(z.transform().position(), 10, 1), Vec3(0, 0, 0));
}

TEST_F(Zombies, ACrawlerReachesFartherThanAnUprightZombie) {
  open_mission(1, 1);  // a walker and a crawler
  park_player_far();
  frames(1);
  for (std::size_t i = 0; i < 2; ++i) {
    game::ZombieEnemy& z = zombie(i);
    stage(z, kSpot, 0, kSpot + Vec3{0, 0, 2.0f});
    const int before = vitals->health;
    z.FightHit();
    if (z.is_not_crawling)
      EXPECT_EQ(vitals->health, before) << z.object().tag;
    else
      EXPECT_LT(vitals->health, before) << z.object().tag;
  }
}

TEST_F(Zombies, ALandedAttackDealsOneToMaxDamageLessOne) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  z.maxDamage = 10;
  stage(z, kSpot, 0, kSpot + Vec3{0, 0, 1});
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    vitals->health = 100;
    z.FightHit();
    seen.insert(100 - vitals->health);
  }
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 9);
}

TEST_F(Zombies, TheAttackAnimationHurtsAtItsHitMoment) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  stage(z, kSpot, 0, kSpot + Vec3{0, 0, 1.2f});
  z.ApplyHit(0);  // worried: it chases; closer than the attack distance, "Attack" plays
  frames(3);
  ASSERT_EQ(z.animator->current_state_name(), "Attack");
  const int before = vitals->health;
  run_until([&] { return vitals->health < before; }, 3);
  EXPECT_LT(vitals->health, before);
}

TEST_F(Zombies, ZombiesOnOtherLayersNeverAlarmEachOther) {
  open_mission(1, 1);
  park_player_far();
  game::ZombieEnemy& a = zombie(0);
  game::ZombieEnemy& b = zombie(1);
  a.transform().set_position(kSpot);
  b.transform().set_position(kSpot + Vec3{2, 0, 0});
  b.object().layer = a.object().layer + 1;
  frames(20);  // a friend scan or two
  a.ApplyHit(1);
  frames(30);
  EXPECT_TRUE(a.isWorried);
  EXPECT_FALSE(b.isWorried);
  EXPECT_TRUE(a.friendsList.empty());
  // On the same layer the alarm spreads.
  b.object().layer = a.object().layer;
  frames(20);
  EXPECT_TRUE(b.isWorried);
}

TEST_F(Zombies, ADeadZombieOfAnotherTagChangesNoCounter) {
  open_mission(1, 1);
  park_player_far();
  game::ZombieEnemy& z = zombie(1);
  z.object().tag = "Untagged";
  z.ApplyHit(1000);
  frames(1);
  EXPECT_TRUE(z.dead());
  EXPECT_EQ(mm->num_zombiewalker, 1);
  EXPECT_EQ(mm->num_zombiecrawler, 1);
}

// What the hit marker reads: every hit on a living zombie counts once, and the blow that takes
// it to 0 or below (exactly 0 too) is the kill; a body already done for is not hit again.
TEST_F(Zombies, EachHitIsReportedAndTheBlowThatEndsItIsTheKill) {
  open_mission(0, 1);
  park_player_far();
  game::ZombieEnemy& z = zombie(0);
  auto& feedback = engine_.system<game::HitFeedback>();
  const std::uint64_t before = feedback.hits();
  z.health = 30;
  z.ApplyHit(0);
  EXPECT_EQ(feedback.hits(), before + 1);
  EXPECT_FALSE(feedback.last_hit_killed());
  z.ApplyHit(29);
  EXPECT_FALSE(feedback.last_hit_killed());
  z.ApplyHit(1);  // exactly 0
  EXPECT_EQ(feedback.hits(), before + 3);
  EXPECT_TRUE(feedback.last_hit_killed());
  z.ApplyHit(10);  // the same frame, before it falls
  frames(1);
  z.ApplyHit(10);  // fallen
  EXPECT_EQ(feedback.hits(), before + 3);
}

// A hit throws the body back, away from the shooter, and it comes back to exactly where it was.
TEST_F(Zombies, AFlinchLeansAwayFromTheShooterAndComesBack) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  struct Case {
    Vec3 shooter;  // from the zombie, which faces +z
    Vec3 away;
  };
  for (Case c : {Case{{0, 0, 10}, {0, 0, -1}}, Case{{10, 0, 0}, {-1, 0, 0}}, Case{{0, 0, -10}, {0, 0, 1}}}) {
    stage(z, kSpot, 0, kSpot + c.shooter);
    frames(2);
    engine::Transform& body = z.object().find_child("Body")->transform();
    const engine::Quat rest_rotation = body.local_rotation();
    const Vec3 rest_at = body.local_position();
    const Vec3 head = z.object().find_descendant("Head")->transform().position() - z.transform().position();
    z.ApplyHit(0);
    frames(2);
    const Vec3 moved = z.object().find_descendant("Head")->transform().position() - z.transform().position() - head;
    EXPECT_GT(glm::dot(moved, c.away), 0.1f) << c.shooter.x << "," << c.shooter.z;
    EXPECT_LT(std::abs(glm::dot(moved, Vec3{c.away.z, 0, -c.away.x})), 0.05f) << "sideways";
    frames(static_cast<int>(z.flinchSeconds / kDt) + 2);
    EXPECT_EQ(z.flinch_lean(), 0);
    EXPECT_EQ(body.local_rotation(), rest_rotation);
    EXPECT_EQ(body.local_position(), rest_at);
  }
}

TEST_F(Zombies, TheDogPlaysItsDeathWithTheAnimatorOn) {
  open_mission(10, 1);
  park_player_far();
  game::ZombieEnemy& dog = zombie(0);
  ASSERT_TRUE(dog.is_dog);
  dog.ApplyHit(1000);
  frames(10);
  EXPECT_TRUE(dog.animator->enabled());
  EXPECT_TRUE(dog.animator->get_bool("death"));
  EXPECT_EQ(dog.animator->current_state_name(), "Death");
}

TEST_F(Zombies, MoveTurnsTowardTheMovementAndSetsForward) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  stage(z, kSpot, 0, {80, kY, 80});
  z.Move({1, 0, 0}, false, false);  // to its right
  EXPECT_TRUE(z.m_IsGrounded);
  EXPECT_NEAR(z.m_TurnAmount, 1.5708f, 1e-4f);
  EXPECT_NEAR(z.m_ForwardAmount, 0, 1e-5f);
  EXPECT_GT(z.transform().local_euler_angles().y, 0.5f);  // turned toward +x
  z.transform().set_position({kSpot.x, 30, kSpot.z});  // in the air: no ground, no root motion
  z.Move({0, 0, 1}, false, false);
  EXPECT_FALSE(z.m_IsGrounded);
  EXPECT_EQ(z.m_GroundNormal, Vec3(0, 1, 0));
  EXPECT_FALSE(z.animator->apply_root_motion);
}

// --- the vision check ---

class Vision : public Zombies {
 protected:
  game::ZombieEnemy* z = nullptr;
  game::NPCVision* v = nullptr;
  Vec3 eye{0, 0, 0};
  void SetUp() override {
    open_mission(0, 1);
    z = &zombie(0);
    stage(*z, kSpot, 0, {80, kY, 80});
    frames(2);  // the zombie and its vision start
    v = z->vision;
    eye = v->transform().position();
  }
  // The player's feet where the eye sees them at exactly `degrees` from straight ahead, off to
  // the right and down, `distance` away: the sight ray meets the body before the feet.
  // Checks now, with the physics seeing what was moved since its last stage.
  void check() {
    engine_.system<engine::Physics>().sync_transforms();
    v->check_once();
  }
  void player_at(float degrees, float distance) {
    const float a = glm::radians(degrees);
    const Vec3 fwd = v->transform().forward();
    const Vec3 side = glm::normalize(v->transform().right() - v->transform().up());
    player->transform().set_position(eye + (fwd * std::cos(a) + side * std::sin(a)) * distance);
  }
};

TEST_F(Vision, OnTheConesEdgeIsNotSeen) {
  player_at(v->FOV / 2 - 1, 2.5f);
  check();
  EXPECT_TRUE(v->isPlayerVisible);
  player_at(v->FOV / 2, 2.5f);
  check();
  EXPECT_FALSE(v->isPlayerVisible);
  player_at(170, 3);  // behind, whatever the distance
  v->isPlayerVisible = true;
  check();
  EXPECT_FALSE(v->isPlayerVisible);
}

TEST_F(Vision, AWallBetweenHidesThePlayer) {
  player->transform().set_position(kSpot + Vec3{0, 0, 10});
  check();
  ASSERT_TRUE(v->isPlayerVisible);
  EXPECT_EQ(v->lastPlayerPosition, player->transform().position());
  engine::SceneObject& wall = engine_.current_scene()->create_object("Wall");
  wall.transform().set_position(kSpot + Vec3{0, 1.5f, 5});
  wall.add_component<engine::BoxCollider>().size = {6, 3, 0.4f};
  check();
  EXPECT_FALSE(v->isPlayerVisible);
}

TEST_F(Vision, BeyondRangeInTheOpenTheFlagStaysAsItWas) {
  // Level with the eye, inside the cone, 40 away down the open street.
  player->transform().set_position(eye + Vec3{0, 0, 40});
  v->isPlayerVisible = true;
  check();
  EXPECT_TRUE(v->isPlayerVisible);
  v->isPlayerVisible = false;
  check();
  EXPECT_FALSE(v->isPlayerVisible);
}

TEST_F(Vision, ChecksRunOnTheirPeriodAndStandStillWhenFrozen) {
  world->set_ai_driver_enabled(z->object(), false);  // no Move, so no ground rays to count
  const int before = world->rays;
  player_at(0, 10);
  frames(30);  // one second: about ten checks, each waiting out whole frames of 1/30 s
  const int per_second = world->rays - before;
  EXPECT_GE(per_second, 7);
  EXPECT_LE(per_second, 11);
  engine_.time().set_scale(0);
  const int frozen = world->rays;
  frames(30);
  EXPECT_EQ(world->rays, frozen);
  engine_.time().set_scale(1);
}

}  // namespace

namespace {

// The same scene on the engine's own navigation: agents walk the baked mesh.
class RealNavigation : public mission_testing::MissionWorld {
 protected:
  RealNavigation() {
    game::enemies::set_enemy_world(engine_, game::enemies::make_engine_world(engine_));
    world = nullptr;  // the stand-in was freed when the engine's own world replaced it
  }
};

TEST_F(RealNavigation, AZombieWandersTheMeshAndAWorriedOneClosesIn) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  player->transform().set_position({80, -2.2f, 80});
  const Vec3 start = z.transform().position();
  frames(30 * 20);
  const Vec3 after = z.transform().position();
  EXPECT_GT(glm::distance(start, after), 1.0f) << "it walked";
  EXPECT_NEAR(after.y, content::mission_level::kGroundY, 0.3f) << "on the streets";
  EXPECT_TRUE(z.m_IsGrounded) << after.y;

  // Hit from afar, it runs at the player and ends up close enough to strike.
  player->transform().set_position(after + Vec3{12, 0, 0});
  z.ApplyHit(1);
  const double t = run_until([&] { return glm::distance(z.transform().position(), player->transform().position()) < 3; }, 60);
  EXPECT_LT(t, 60);

  // Killed, it falls as a ragdoll: the head ends up near the ground.
  engine::SceneObject* head = z.object().find_child("Body/Head");
  ASSERT_NE(head, nullptr);
  const float standing = head->transform().position().y;
  z.ApplyHit(1000);
  frames(90);
  EXPECT_TRUE(z.dead());
  EXPECT_LT(head->transform().position().y, standing - 0.8f);
}

// A chase far off re-plans when the player has moved by a share of the distance; near the
// player, at every small step.
TEST_F(RealNavigation, AFarChaseFollowsBigMovesANearOneEverySmallStep) {
  open_mission(0, 1);
  game::ZombieEnemy& z = zombie(0);
  auto& world = game::enemies::enemy_world(engine_);
  auto* agent = z.object().get_component<engine::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  frames(2);
  const Vec3 at = z.transform().position();
  const Vec3 street{1, 0, 0};
  auto aim = [&](Vec3 target) {
    world.set_agent_destination(z.object(), target);
    return agent->destination();
  };
  const Vec3 far = at + street * 40.0f;
  const Vec3 first = aim(far);
  EXPECT_NEAR(glm::distance(aim(far + street * 0.5f), first), 0.0f, 1e-4f) << "half a metre at 40 m: the same path";
  EXPECT_GT(glm::distance(aim(far + street * 3.0f), first), 2.5f) << "three metres: planned again";
  const Vec3 near = at + street * 2.0f;
  const Vec3 close = aim(near);
  EXPECT_GT(glm::distance(aim(near + street * 0.2f), close), 0.15f) << "two metres off, a step counts";
}

}  // namespace
