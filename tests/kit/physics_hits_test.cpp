// Shots, swings, grenades and triggers against real colliders.
#include <set>

#include "engine/physics/physics.h"
#include "fakes.h"
#include "kit/first_person_controller.h"
#include "kit/grenade.h"
#include "kit/shared_state.h"
#include "kit/vitals.h"
#include "kit/weapon.h"
#include "support/headless_world.h"

namespace {

using kit_testing::FakeInventory;
using kit_testing::FakeLoadout;
using kit_testing::Target;

class PhysicsHitsTest : public testing_support::EngineTest {
 protected:
  Target& target_at(const char* name, engine::Vec3 p) {
    auto& obj = scene().create_object(name);
    obj.transform().set_position(p);
    // The radius brings the surface half a unit nearer than p, which matters wherever a test sets
    // a range close to the target.
    obj.add_component<engine::SphereCollider>().radius = 0.5f;
    return obj.add_component<Target>();
  }

  kit::Weapon& weapon_at(engine::Vec3 p, kit::WeaponKind kind) {
    auto& obj = scene().create_object("Weapon");
    obj.transform().set_position(p);
    auto& w = obj.add_component<kit::Weapon>();
    w.kind = kind;
    // No wait between shots, so a test can fire many times in a loop without stepping frames.
    w.fire_rate = 0;
    return w;
  }
};

TEST_F(PhysicsHitsTest, AShotHitsTheNearestDamageableWithinRangeWithADamageFromTheRange) {
  Target& near = target_at("Near", {0, 0, 10});
  Target& far = target_at("Far", {0, 0, 20});
  auto& w = weapon_at({0, 0, 0}, kit::WeaponKind::firearm);
  w.min_damage = 20;
  w.max_damage = 23;
  w.range = 15;
  w.currentAmmo = 50;
  // One frame lets the physics take in the new colliders before the first shot looks for them.
  frames(1);
  // With three possible values and even draws, the chance that 40 shots miss one of them is about
  // 3 in ten million, so the exact set can be compared.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(w.fire_once());
  ASSERT_EQ(near.hits.size(), 40u);
  EXPECT_TRUE(far.hits.empty()) << "the nearer target takes the shot";
  std::set<int> seen(near.hits.begin(), near.hits.end());
  EXPECT_EQ(seen, (std::set<int>{20, 21, 22})) << "minimum inclusive, maximum exclusive";

  // The near sphere starts at 10 - 0.5 = 9.5, so a range of 9 falls just short of it.
  w.range = 9;
  w.fire_once();
  EXPECT_EQ(near.hits.size(), 40u) << "out of range";
}

TEST_F(PhysicsHitsTest, AHitOnAColliderOfAnObjectThatTakesNoDamageDoesNothing) {
  Target& body = target_at("Zombie", {0, 0, 10});
  auto& limb = body.object().create_child("Arm");
  // The arm stands in front of the body and takes the shot. It has no damageable of its own, and
  // the hit is not passed up to the parent that has one.
  limb.transform().set_position({0, 0, 5});
  limb.add_component<engine::BoxCollider>();
  auto& w = weapon_at({0, 0, 0}, kit::WeaponKind::firearm);
  w.currentAmmo = 1;
  frames(1);
  // Firing succeeds whether or not the shot hurts something.
  EXPECT_TRUE(w.fire_once());
  EXPECT_TRUE(body.hits.empty());
}

TEST_F(PhysicsHitsTest, MeleeHitsWithItsFixedDamageOnlyWithinReach) {
  // The sphere's surface is at 1.2 - 0.5 = 0.7, within the reach of 1.0, though its centre is not.
  // Moved to 3 below, the surface lies at 2.5.
  Target& t = target_at("Zombie", {0, 0, 1.2f});
  auto& knife = weapon_at({0, 0, 0}, kit::WeaponKind::melee);
  knife.melee_damage = 35;
  knife.melee_range = 1.0f;
  frames(1);
  EXPECT_TRUE(knife.fire_once());
  EXPECT_EQ(t.hits, std::vector<int>{35});
  t.transform().set_position({0, 0, 3});
  frames(1);
  knife.fire_once();
  EXPECT_EQ(t.hits.size(), 1u);
}

TEST_F(PhysicsHitsTest, GrenadeHitsEveryDamageableInItsRadiusWithTruncatedDamageAtTheFuse) {
  // The distances to A, B and C are 2, 4 and about 4.4, in different directions and heights, so
  // the blast must reach all round and not just along one axis.
  Target& a = target_at("A", {2, 0, 0});
  Target& b = target_at("B", {0, 0, -4});
  Target& c = target_at("C", {-3, 1, 3});
  Target& outside = target_at("Outside", {0, 0, 9});
  // The radius reaches a collider's surface: these spheres of 0.5 end 5.9 and 6.1 m out.
  Target& edge_in = target_at("EdgeIn", {6.4f, 0, 0});
  Target& edge_out = target_at("EdgeOut", {-6.6f, 0, 0});
  auto& crate = scene().create_object("Crate");
  crate.transform().set_position({1, 0, 1});
  crate.add_component<engine::BoxCollider>();
  auto& body = crate.add_component<engine::Rigidbody>();
  // Without gravity the crate stays at rest until the blast, so the velocity measured at the end
  // comes from the push.
  body.use_gravity = false;

  auto& obj = scene().create_object("Grenade");
  auto& g = obj.add_component<kit::Grenade>();
  g.fuse_time = 2;
  g.damage_radius = 6;
  // The fraction is there to tell truncation from rounding: 150.9 has to arrive as 150, not 151.
  g.damage = 150.9f;
  frames(int(1.9 / kDt));
  EXPECT_TRUE(a.hits.empty()) << "nothing before the fuse burns down";
  // The two steps add up to about 2.1 seconds, just past the fuse of 2.
  frames(int(0.2 / kDt));
  // Comparing the whole list also shows that each target was hit once.
  for (Target* t : {&a, &b, &c, &edge_in}) EXPECT_EQ(t->hits, std::vector<int>{150}) << t->object().name;
  EXPECT_TRUE(outside.hits.empty());
  EXPECT_TRUE(edge_out.hits.empty());
  EXPECT_GT(glm::length(body.velocity()), 0.1f) << "loose bodies are pushed away";
  EXPECT_EQ(engine_.find("Grenade"), nullptr) << "the grenade is gone";
}

TEST_F(PhysicsHitsTest, ThrowingTheGrenadeSendsABodyAndHandsTheInventoryAndLoadoutOver) {
  auto& inventory = scene().create_object("Inventory").add_component<FakeInventory>();
  auto& loadout = scene().create_object("Loadout").add_component<FakeLoadout>();
  auto& tmpl = scene().create_object("Grenade body");
  tmpl.add_component<engine::SphereCollider>().radius = 0.1f;
  tmpl.add_component<engine::Rigidbody>();
  tmpl.add_component<kit::Grenade>();
  // The template is switched off so that its own fuse does not burn and the search below does not
  // find it, which leaves the thrown copy as the one result.
  tmpl.set_active(false);
  auto& hand = weapon_at({0, 2, 0}, kit::WeaponKind::grenade);
  hand.grenade_template = &tmpl;
  frames(1);
  kit::shared(engine_).grenade_slot = 4;
  ASSERT_TRUE(hand.fire_once());
  // The slot comes from the shared state set above; the weapon itself is never told which slot the
  // grenade came from.
  EXPECT_EQ(inventory.calls, std::vector<std::string>{"grenade 4"});
  EXPECT_EQ(loadout.calls, std::vector<std::string>{"thrown"});
  auto thrown = engine_.find_components<kit::Grenade>();
  ASSERT_EQ(thrown.size(), 1u);
  frames(5);
  EXPECT_GT(thrown[0]->transform().position().z, 0.8f) << "it flies along the aim";
}

TEST_F(PhysicsHitsTest, EnteringTheTutorialTriggerSetsTheFirstTargetFlag) {
  auto& marker = scene().create_object("Marker");
  marker.tag = "tutorial1";
  marker.transform().set_position({0, 0, 5});
  auto& box = marker.add_component<engine::BoxCollider>();
  box.is_trigger = true;
  // Centred on z = 5, the box spans 4 to 6, so the player at the origin starts outside it and the
  // flag has to come from entering.
  box.size = {2, 2, 2};

  auto& player = scene().create_object("Player");
  player.add_component<engine::CapsuleCollider>();
  auto& rb = player.add_component<engine::Rigidbody>();
  rb.set_kinematic(true);
  auto& vitals = player.add_component<kit::PlayerVitals>();
  frames(2);
  EXPECT_FALSE(vitals.first_target_reached);
  player.transform().set_position({0, 0, 5});
  frames(2);
  EXPECT_TRUE(vitals.first_target_reached);
}

class BodyTest : public PhysicsHitsTest {
 protected:
  BodyTest() {
    auto& floor = scene().create_object("Floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<engine::BoxCollider>().size = {50, 1, 50};
    auto& wall = scene().create_object("Wall");
    // The wall is 1 thick, so its near face is at z = 3.5.
    wall.transform().set_position({0, 1, 4});
    wall.add_component<engine::BoxCollider>().size = {10, 2, 1};

    player = &scene().create_object("Player");
    player->tag = "Player";
    // Half of the capsule's 1.8 is 0.9, so the player starts 0.3 above the floor and has to fall
    // before standing.
    player->transform().set_position({0, 1.2f, 0});
    player->create_child("CameraHolder").create_child("Lean");
    auto& capsule = player->add_component<engine::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    player->add_component<engine::Rigidbody>().mass = 70;
    player->add_component<kit::PlayerVitals>().useConsumeSystem = false;
    fpc = &player->add_component<kit::FirstPersonController>();
    kit::shared(engine_).useMobileInput = true;
  }
  engine::SceneObject* player = nullptr;
  kit::FirstPersonController* fpc = nullptr;
};

TEST_F(BodyTest, StandsOnTheFloorJumpsAndIsStoppedByAWall) {
  frames(60);
  EXPECT_TRUE(fpc->is_grounded);
  EXPECT_NEAR(player->transform().position().y, 0.9f, 0.1f) << "resting on the floor";
  fpc->jump();
  // Few enough frames to catch the player still in the air; the 60 after them are for landing
  // again.
  frames(8);
  EXPECT_GT(player->transform().position().y, 1.3f);
  EXPECT_FALSE(fpc->is_grounded);
  frames(60);
  EXPECT_TRUE(fpc->is_grounded);

  kit::shared(engine_).joystickInputVector = {0, 0.5f};
  frames(120);
  // The face at 3.5 less the radius of 0.4 stops the centre at 3.1, with 0.05 allowed for contact.
  // The lower bound that follows shows that the player did get to the wall.
  EXPECT_LT(player->transform().position().z, 3.5f - 0.4f + 0.05f) << "the wall holds the capsule back";
  EXPECT_GT(player->transform().position().z, 2.5f);
}

TEST_F(BodyTest, ADeadPlayerStopsInsteadOfSlidingOnWithHisLastStride) {
  frames(30);
  kit::shared(engine_).joystickInputVector = {1, 0};
  frames(20);
  // The stick is still pushed sideways after death, so standing still means that both the input
  // and the speed already gained are dropped.
  player->get_component<kit::PlayerVitals>()->health = 0;
  // The stop is given two frames to take effect before the position is taken as the reference.
  frames(2);
  const float fell_at = player->transform().position().x;
  frames(30);
  EXPECT_NEAR(player->transform().position().x, fell_at, 0.05f);
}

}  // namespace
