// Ray casts and sphere overlaps: nearest hit, reach, layers, triggers, bodies, exact shapes.
#include <algorithm>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"
#include "support/headless_world.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::SceneObject;
using engine::Physics;
using engine::SphereCollider;
using engine::Vec3;
namespace layers = engine::layers;

class PhysicsQueries : public testing_support::EngineTest {
 protected:
  Physics& physics() { return engine_.system<Physics>(); }

  SceneObject& box(const char* name, Vec3 at, Vec3 size = {1, 1, 1}) {
    SceneObject& o = scene().create_object(name);
    o.transform().set_position(at);
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  SceneObject& sphere(const char* name, Vec3 at, float radius) {
    SceneObject& o = scene().create_object(name);
    o.transform().set_position(at);
    o.add_component<SphereCollider>().radius = radius;
    return o;
  }
};

TEST_F(PhysicsQueries, RayReturnsTheNearestOfSeveralHits) {
  box("far", {0, 0, 9});
  box("near", {0, 0, 3});
  box("middle", {0, 0, 6});
  frames(1);

  auto hit = physics().raycast({0, 0, 0}, {0, 0, 2});  // direction need not be unit length
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "near");
  EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 2.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

  std::vector<engine::RaycastHit> all;
  ASSERT_EQ(physics().raycast_all({0, 0, 0}, {0, 0, 1}, 100, layers::kDefaultRaycast, all), 3u);
  EXPECT_EQ(all[0].object->name, "near");
  EXPECT_EQ(all[1].object->name, "middle");
  EXPECT_EQ(all[2].object->name, "far");

  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, -1}));
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0})) << "a zero direction hits nothing";
}

TEST_F(PhysicsQueries, MaximumLengthIsHonoured) {
  struct Case {
    float surface;  // distance of the facing surface from the ray's origin
    float reach;
    bool hit;
  };
  const Case cases[] = {{1.4f, 1.5f, true}, {1.6f, 1.5f, false}, {1.5f, 1.5f, true}, {400.0f, engine::kUnlimited, true}};
  for (const Case& c : cases) {
    SceneObject& item = box("item", {0, 0, c.surface + 0.5f});
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, c.reach);
    EXPECT_EQ(hit.has_value(), c.hit) << "surface at " << c.surface << ", reach " << c.reach;
    if (hit) {
      EXPECT_NEAR(hit->distance, c.surface, 1e-3f);
    }
    item.set_active(false);
  }
}

TEST_F(PhysicsQueries, IgnoredLayersAreNotHit) {
  SceneObject& ignored = box("ignored", {0, 0, 2});
  ignored.layer = layers::kIgnoreRaycast;
  SceneObject& enemy = box("enemy", {0, 0, 4});
  enemy.layer = 9;
  box("wall", {0, 0, 6});
  frames(1);

  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "enemy") << "the default mask leaves out \"Ignore Raycast\"";

  hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100, layers::kDefaultRaycast & ~layers::mask_of(9));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "wall");

  hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100, layers::kAll);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "ignored");

  // A layer changed at run time counts from then on.
  enemy.layer = layers::kDefault;
  ignored.layer = layers::kDefault;
  hit = physics().raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "ignored");

  physics().layers().set_name(9, "Enemy");
  EXPECT_EQ(physics().layers().mask({"Enemy", "Default"}), layers::mask_of(9) | layers::mask_of(0));
}

// Queries on a world standing still walk a copy of its broad phase; a move must end that copy.
TEST_F(PhysicsQueries, RepeatedQueriesSeeEveryShapeAndEveryMove) {
  SceneObject& rack = scene().create_object("rack");
  rack.add_component<engine::Rigidbody>().set_kinematic(true);
  for (int i = 0; i < 300; ++i) {  // a body of many shapes
    SceneObject& slot = rack.create_child("slot");
    slot.transform().set_local_position({static_cast<float>(i) * 2, 0, 10});
    slot.add_component<BoxCollider>();
  }
  SceneObject& crate = box("crate", {0, 0, 5});
  crate.add_component<engine::Rigidbody>().set_kinematic(true);
  SceneObject& post = box("post", {-50, 0, 5});  // static: its first move waits for a sync
  frames(1);
  std::vector<Collider*> found;
  for (int round = 0; round < 12; ++round) {
    const float x = static_cast<float>(round * 50);  // slot 0, 25, ... 275
    auto hit = physics().raycast({x, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit) << "round " << round;
    EXPECT_EQ(hit->object, round == 0 ? &crate : rack.child(static_cast<std::size_t>(round * 25)));
    EXPECT_EQ(physics().overlap_sphere({300, 0, 10}, 1000, layers::kDefaultRaycast, found), 302u);
  }
  crate.transform().set_position({50, 0, 5});
  auto hit = physics().raycast({50, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &crate);
  EXPECT_NE(physics().raycast({0, 0, 0}, {0, 0, 1})->object, &crate);
  for (int i = 0; i < 12; ++i) physics().raycast({-50, 0, 0}, {0, 0, 1});
  post.transform().set_position({-60, 0, 5});
  physics().sync_transforms();
  EXPECT_FALSE(physics().raycast({-50, 0, 0}, {0, 0, 1}));
  EXPECT_EQ(physics().raycast({-60, 0, 0}, {0, 0, 1})->object, &post);
}

TEST_F(PhysicsQueries, HitReportsTheRigidbodysObject) {
  SceneObject& zombie = scene().create_object("zombie");
  zombie.transform().set_position({0, 0, 5});
  zombie.add_component<engine::Rigidbody>().set_kinematic(true);
  SceneObject& arm = zombie.create_child("arm");
  arm.transform().set_local_position({0, 0, -1});
  arm.add_component<BoxCollider>();
  box("crate", {3, 0, 5});
  frames(1);

  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &arm);
  EXPECT_EQ(hit->rigidbody_object, &zombie);
  EXPECT_EQ(&hit->owner(), &zombie);
  EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);

  hit = physics().raycast({3, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody_object, nullptr);
  EXPECT_EQ(hit->owner().name, "crate");
}

TEST_F(PhysicsQueries, RayFromInsideAShapeLeavesIt) {
  // An eye inside its own body sees past it.
  SceneObject& body = scene().create_object("body");
  auto& capsule = body.add_component<CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  capsule.center = {0, 0.9f, 0};
  box("wall", {0, 1, 5}, {4, 4, 1});
  sphere("ball", {0, 1, -5}, 0.5f);

  auto hit = physics().raycast({0, 1.6f, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "wall");
  hit = physics().raycast({0, 1, 0}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "ball");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  // From outside, the capsule is hit on its side.
  hit = physics().raycast({-3, 1, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &body);
  EXPECT_NEAR(hit->distance, 2.6f, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
}

TEST_F(PhysicsQueries, TriggersAndDisabledCollidersAreSkipped) {
  SceneObject& zone = box("zone", {0, 0, 2});
  zone.get_component<BoxCollider>()->is_trigger = true;
  SceneObject& door = box("door", {0, 0, 4});
  box("wall", {0, 0, 6});

  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "door");
  hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100, layers::kDefaultRaycast, engine::TriggerQuery::include);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "zone");
  physics().queries_hit_triggers = true;
  EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1})->object->name, "zone");
  physics().queries_hit_triggers = false;

  door.get_component<BoxCollider>()->set_enabled(false);
  EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1})->object->name, "wall");
  door.get_component<BoxCollider>()->set_enabled(true);
  EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1})->object->name, "door");
}

TEST_F(PhysicsQueries, MovedAndReshapedCollidersAreSeen) {
  SceneObject& crate = box("crate", {0, 0, 5});
  frames(1);
  crate.transform().set_position({0, 0, 10});
  physics().sync_transforms();
  EXPECT_NEAR(physics().raycast({0, 0, 0}, {0, 0, 1})->distance, 9.5f, 1e-4f);

  crate.transform().set_position({0, 0, 3});
  EXPECT_NEAR(physics().raycast({0, 0, 0}, {0, 0, 1})->distance, 2.5f, 1e-4f) << "it has moved before: watched";

  // A body is seen where it is moved to at once.
  SceneObject& cart = box("cart", {5, 0, 5});
  cart.add_component<engine::Rigidbody>().set_kinematic(true);
  frames(1);
  cart.transform().set_position({5, 0, 8});
  EXPECT_NEAR(physics().raycast({5, 0, 0}, {0, 0, 1})->distance, 7.5f, 1e-4f);
  physics().sync_before_queries = false;
  cart.transform().set_position({5, 0, 4});
  EXPECT_NEAR(physics().raycast({5, 0, 0}, {0, 0, 1})->distance, 7.5f, 1e-4f) << "left as the last stage had it";
  frames(1);
  EXPECT_NEAR(physics().raycast({5, 0, 0}, {0, 0, 1})->distance, 3.5f, 1e-4f);
  physics().sync_before_queries = true;

  crate.get_component<BoxCollider>()->size = {1, 1, 3};
  crate.transform().set_local_scale({1, 1, 2});
  frames(1);
  EXPECT_NEAR(physics().raycast({0, 0, -1}, {0, 0, 1})->distance, 1.0f, 1e-4f) << "3 long, scaled by 2, centred at 3";
  EXPECT_FALSE(physics().raycast({0, 0, -1}, {0, 0, 1}, 0.9f));

  // Placed right after being added, before any frame: still seen.
  SceneObject& post = scene().create_object("post");
  post.add_component<SphereCollider>();
  post.transform().set_position({5, 5, 0});
  auto hit = physics().raycast({0, 5, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &post);
}

// A copy joins the world where its template stood and is put in its place after that (a crowd
// made at once); queries that leave moves to the physics stage must still find it there.
TEST_F(PhysicsQueries, WithoutPerQuerySyncABodyPlacedAfterJoiningIsFoundWhereItWasPut) {
  box("ground", {0, -1, 0}, {100, 1, 100});
  frames(1);
  physics().sync_before_queries = false;
  SceneObject& zombie = scene().create_object("zombie");
  auto& capsule = zombie.add_component<CapsuleCollider>();
  capsule.center = {0, 0.9f, 0};
  zombie.add_component<engine::Rigidbody>();
  zombie.transform().set_position({20, 0, 0});

  std::vector<SceneObject*> found;
  physics().overlap_sphere_objects({20, 0.9f, 0}, 0.5f, layers::kDefaultRaycast, found);
  EXPECT_EQ(std::count(found.begin(), found.end(), &zombie), 1) << "where it was put";
  physics().overlap_sphere_objects({0, 0.9f, 0}, 0.5f, layers::kDefaultRaycast, found);
  EXPECT_EQ(std::count(found.begin(), found.end(), &zombie), 0) << "not where it joined";

  // Once asked about, it moves for queries at the physics stage, as every other body does.
  zombie.transform().set_position({30, 0, 0});
  physics().overlap_sphere_objects({30, 0.9f, 0}, 0.5f, layers::kDefaultRaycast, found);
  EXPECT_EQ(std::count(found.begin(), found.end(), &zombie), 0);
  frames(1);
  physics().overlap_sphere_objects({30, 0.9f, 0}, 0.5f, layers::kDefaultRaycast, found);
  EXPECT_EQ(std::count(found.begin(), found.end(), &zombie), 1);
  physics().sync_before_queries = true;
}

// Shoves a door aside when something enters its trigger (a move made inside the physics stage).
class DoorOpener : public engine::Cloneable<DoorOpener>, public engine::TriggerListener {
 public:
  SceneObject* door = nullptr;
  void on_trigger_enter(Collider&) override { door->transform().set_position({5, 0, 9}); }
};

// Casts one ray in its step and keeps the distance (-1 for a miss).
class RayProbe : public engine::Cloneable<RayProbe> {
 public:
  float seen = 0;
  void step() override {
    const auto hit = engine()->system<Physics>().raycast({5, 0, 0}, {0, 0, 1});
    seen = hit ? hit->distance : -1;
  }
};

TEST_F(PhysicsQueries, WithoutPerQuerySyncEveryStepSeesWhatThePhysicsStageMoved) {
  physics().sync_before_queries = false;
  // Made first, so its step runs before any other component's: nothing but the physics stage
  // can have brought the world up to date for it.
  auto& probe = scene().create_object("probe").add_component<RayProbe>();
  SceneObject& door = box("door", {5, 0, 4});
  door.add_component<engine::Rigidbody>().set_kinematic(true);
  SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone.get_component<BoxCollider>()->is_trigger = true;
  zone.add_component<DoorOpener>().door = &door;
  SceneObject& walker = sphere("walker", {-6, 0, 0}, 0.4f);
  walker.add_component<engine::Rigidbody>().set_kinematic(true);
  frames(1);
  EXPECT_NEAR(probe.seen, 3.5f, 1e-4f);

  walker.transform().set_position({0, 0, 0});
  frames(1);
  EXPECT_EQ(door.transform().position().z, 9.0f) << "the trigger fired in this frame's physics stage";
  EXPECT_NEAR(probe.seen, 8.5f, 1e-4f) << "and the step after it sees the door where it went";
}

TEST_F(PhysicsQueries, MeshColliderIsHitFromEitherSide) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  SceneObject& ground = scene().create_object("ground");
  ground.transform().set_position({0, -1, 0});
  ground.add_component<engine::MeshCollider>().mesh = mesh;

  auto hit = physics().raycast({1, 3, 1}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  hit = physics().raycast({1, -3, 1}, {0, 1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->normal.y, -1.0f, 1e-4f);
  EXPECT_FALSE(physics().raycast({6, 3, 0}, {0, -1, 0}));

  std::vector<Collider*> found;
  EXPECT_EQ(physics().overlap_sphere({0, -0.5f, 0}, 0.6f, found), 1u);
  EXPECT_EQ(physics().overlap_sphere({0, -0.5f, 0}, 0.4f, found), 0u);
}

// After a few queries on a still world, short rays and sphere overlaps are answered from a flat
// copy: its answers must be the trees' answers, and a changed layer or trigger flag ends it.
TEST_F(PhysicsQueries, AStillWorldsCopyAnswersAsTheTreesDo) {
  box("ground", {0, -0.5f, 0}, {200, 1, 200});  // wider than any grid cell
  SceneObject& step = box("step", {3, 0.25f, 0}, {1, 0.5f, 1});
  box("slab", {-20, 0.1f, 20}, {30, 0.2f, 4});  // over many cells
  SceneObject& post = box("post", {10, 1, 10}, {0.5f, 2, 0.5f});
  SceneObject& walker = scene().create_object("walker");
  walker.transform().set_position({-4, 0.9f, 6});
  walker.add_component<CapsuleCollider>();
  walker.add_component<engine::Rigidbody>().set_kinematic(true);
  sphere("inner", {30.5f, 5, 30}, 0.3f);
  sphere("corner", {31.7f, 6.7f, 30}, 0.35f);  // its bounds reach into the probe below, it does not
  for (int i = 0; i < 40; ++i) sphere("pebble", {static_cast<float>(i % 8) * 5 - 20, 0.2f, static_cast<float>(i / 8) * 5 - 10}, 0.2f);
  frames(1);

  struct Ray {
    Vec3 from, dir;
    float reach;
  };
  const Ray rays[] = {
      {{3, 1, 0}, {0, -1, 0}, 2},           // onto the step
      {{5, 1, 0}, {0, -1, 0}, 2},           // beside it, onto the ground
      {{-30, 0.5f, 20}, {0, -1, 0}, 1},     // onto the slab, far from its centre
      {{10.2f, 3, 10}, {0.3f, -1, 0}, 3},   // slanting onto the post's top
      {{-4, 0.1f, 6}, {0, -1, 0}, 0.5f},    // out of the walker's own capsule, onto the ground
      {{-4, 2.5f, 6}, {0, -1, 0}, 1},       // onto the walker's head
      {{500, 1, 500}, {0, -1, 0}, 2},       // far outside everything
      {{0, 5, 0}, {1, -1, 0}, 50},          // long, down onto the ground
      {{-30, 0.2f, -10}, {1, 0, 0.02f}, 60},  // along a row of pebbles, from the left
      {{25, 0.2f, -10}, {-1, 0, 0}, 40},    // the same row from the right
      {{-150, 3, -150}, {1, -0.02f, 1}, 64},  // from outside everything, over it all
      {{0, 5, 0}, {1, -1, 0}, 500},         // longer still: from the trees
  };
  auto answer = [&](const Ray& r) {
    auto hit = physics().raycast(r.from, r.dir, r.reach);
    return hit ? hit->object->name + " " + std::to_string(hit->distance) : std::string("nothing");
  };
  auto around = [&](Vec3 c, float radius, engine::LayerMask mask = layers::kDefaultRaycast) {
    std::vector<SceneObject*> found;
    physics().overlap_sphere_objects(c, radius, mask, found);
    std::vector<std::string> names;
    for (SceneObject* o : found) names.push_back(o->name);
    std::sort(names.begin(), names.end());
    return names;
  };
  // A nudged body before each first answer keeps the copies from being made: those come from
  // the trees.
  SceneObject& nudged = box("nudged", {300, 0, 300});
  nudged.add_component<engine::Rigidbody>().set_kinematic(true);
  frames(1);
  std::vector<std::string> first;
  for (const Ray& r : rays) {
    nudged.transform().translate({0.01f, 0, 0});
    first.push_back(answer(r));
  }
  const auto near_post = around({9, 1, 9}, 2.5f);  // the post's bounds straddle it
  const auto wide = around({0, 0, 0}, 12);
  EXPECT_EQ(first[0].substr(0, 4), "step");
  EXPECT_EQ(first[4].substr(0, 6), "ground");
  EXPECT_EQ(first[5].substr(0, 6), "walker");
  EXPECT_EQ(first[6], "nothing");
  EXPECT_EQ(first[8].substr(0, 6), "pebble");
  EXPECT_EQ(first[9].substr(0, 6), "pebble");
  ASSERT_EQ(std::count(near_post.begin(), near_post.end(), "post"), 1);
  for (int round = 0; round < 12; ++round) {
    for (std::size_t i = 0; i < std::size(rays); ++i) EXPECT_EQ(answer(rays[i]), first[i]) << "ray " << i << ", round " << round;
    EXPECT_EQ(around({9, 1, 9}, 2.5f), near_post) << "round " << round;
    EXPECT_EQ(around({0, 0, 0}, 12), wide) << "round " << round;
    EXPECT_EQ(around({30, 5, 30}, 2), std::vector<std::string>{"inner"}) << "round " << round;
  }

  // Edits of the copied fields count at once.
  step.layer = layers::kIgnoreRaycast;
  EXPECT_EQ(answer(rays[0]).substr(0, 6), "ground");
  post.get_component<Collider>()->is_trigger = true;
  EXPECT_EQ(around({9, 1, 9}, 2.5f, layers::mask_of(layers::kDefault)).size(), near_post.size() - 1);
  for (int i = 0; i < 12; ++i) answer(rays[1]);
  step.layer = layers::kDefault;
  EXPECT_EQ(answer(rays[0]), first[0]);

  // Steps leave the copies right, and a falling body is seen where each step put it.
  SceneObject& ball = sphere("ball", {20, 3, -20}, 0.5f);
  ball.add_component<engine::Rigidbody>();
  for (int frame = 0; frame < 20; ++frame) {
    frames(1);
    const float y = ball.transform().position().y;
    for (int i = 0; i < 12; ++i) {
      auto hit = physics().raycast({18.8f, y, -20}, {1, 0, 0}, 1.5f);  // across, at its height
      ASSERT_TRUE(hit) << "frame " << frame << ", ray " << i;
      EXPECT_EQ(hit->object, &ball);
      EXPECT_NEAR(hit->distance, 0.7f, 1e-3f);
      EXPECT_EQ(answer(rays[0]), first[0]);
    }
  }
}

TEST_F(PhysicsQueries, SphereOverlapFindsExactlyTheCollidersInside) {
  // Sphere of radius 2 at the origin.
  box("inside box", {1, 0, 0});
  sphere("touching sphere", {0, 2.5f, 0}, 0.5f);
  SceneObject& cap = scene().create_object("capsule poking in");
  cap.transform().set_position({0, 0, 2.9f});
  cap.add_component<CapsuleCollider>().direction = CapsuleCollider::z_axis;  // reaches z = 1.9

  // Bounds overlap the sphere's bounds, shapes do not.
  sphere("corner sphere", {1.7f, 1.7f, 0}, 0.35f);  // 2.40 away, reaches 2.05
  SceneObject& tilted = box("tilted box", {2.1f, 2.1f, 0});
  tilted.transform().set_euler_angles({0, 0, 45});  // its bounds reach (1.39, 1.39), its nearest face 2.47
  box("far box", {10, 0, 0});

  std::vector<Collider*> found;
  physics().overlap_sphere({0, 0, 0}, 2.0f, found);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(c->object().name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"capsule poking in", "inside box", "touching sphere"}));

  // Layer masks filter, and the output is refilled, not appended to.
  cap.layer = 8;
  physics().overlap_sphere({0, 0, 0}, 2.0f, layers::mask_of(8), found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->object(), &cap);
}

TEST_F(PhysicsQueries, SphereCastFindsTheFirstThingInTheWay) {
  box("wall", {0, 0, 6});
  sphere("ball", {1.2f, 0, 3}, 0.5f);  // a ray along z misses it, a sphere of radius 1 does not
  sphere("start", {0, 0, 0}, 0.3f);    // overlapped at the start: ignored

  EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, 20)->object->name, "wall") << "a ray leaves what it starts in";
  auto hit = physics().spherecast({0, 0, 0}, 1.0f, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "ball");
  hit = physics().spherecast({0, 0, 0}, 0.5f, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "wall");
  EXPECT_NEAR(hit->distance, 5.0f, 0.05f);
}

}  // namespace
