// Rigidbodies, ragdolls and triggers over frames.
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "support/headless_world.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::SceneObject;
using engine::Physics;
using engine::RagdollJoint;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;

// Runs short scenes frame by frame and checks where bodies end up and which trigger events were
// logged. Each test builds its objects through the scene, advances time with frames(), then
// compares transforms, ray hits or logs with values worked out by hand. A frame lasts 1/30 s, so
// 15 frames make half a second. Helpers below build the ragdoll, the logging trigger zone and the
// kinematic player that the later tests share.
class PhysicsBodies : public testing_support::EngineTest {
 protected:
  Physics& physics() { return engine_.system<Physics>(); }

  // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and heights in the tests
  // read as heights above ground. It has no rigidbody, which keeps it static.
  SceneObject& ground() {
    SceneObject& g = scene().create_object("ground");
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().size = {40, 1, 40};
    return g;
  }
};

TEST_F(PhysicsBodies, DynamicBodyFallsAndRestsOnTheGround) {
  ground();
  SceneObject& crate = scene().create_object("crate");
  crate.transform().set_position({0, 5, 0});
  crate.add_component<BoxCollider>();
  auto& rb = crate.add_component<Rigidbody>();

  frames(15);  // half a second of free fall: 5 - g t² / 2
  // About 3.77. The 0.1 tolerance leaves room for the error of stepping in discrete time.
  EXPECT_NEAR(crate.transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
  // Ideal speed after half a second is 9.81 * 0.5, about 4.9 downwards.
  EXPECT_LT(rb.velocity().y, -4.0f);

  frames(90);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "resting on the ground";
  // A ray sees the body where the simulation put it.
  auto hit = physics().raycast({0, 3, 0}, {0, -1, 0});
  // ASSERT ends the test on a miss, so the dereferences below never touch an empty result.
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, &rb);
  // The resting crate's top is at y = 1, and the ray starts at y = 3.
  EXPECT_NEAR(hit->distance, 2.0f, 0.05f);
}

TEST_F(PhysicsBodies, NothingMovesAtTimeScaleZeroOrWhileKinematic) {
  SceneObject& crate = scene().create_object("crate");
  crate.transform().set_position({0, 5, 0});
  crate.add_component<BoxCollider>();
  auto& rb = crate.add_component<Rigidbody>();

  engine_.time().set_scale(0);
  frames(10);
  // Exact comparison is intended: with no step taken, nothing may write even a rounding error to
  // the transform.
  EXPECT_EQ(crate.transform().position().y, 5.0f);
  EXPECT_EQ(physics().steps_taken(), 0u);

  engine_.time().set_scale(1);
  rb.set_kinematic(true);
  frames(10);
  EXPECT_EQ(crate.transform().position().y, 5.0f);
  crate.transform().set_position({2, 5, 0});
  frames(1);
  // This scene has no ground, so only the crate can be hit, and only if its collider moved to x =
  // 2.
  EXPECT_TRUE(physics().raycast({2, 10, 0}, {0, -1, 0})) << "a kinematic body follows its transform";

  rb.set_kinematic(false);
  frames(10);
  // Ten frames are a third of a second: 9.81 / 2 / 9 is a drop of about 0.55, to roughly 4.45.
  EXPECT_LT(crate.transform().position().y, 4.5f);
  // The fall starts from the place set while kinematic, without sideways drift from that jump.
  EXPECT_NEAR(crate.transform().position().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsBodies, FrozenRotationKeepsABodyUpright) {
  ground();
  SceneObject& post = scene().create_object("post");
  post.transform().set_position({0, 1.2f, 0});
  post.transform().set_euler_angles({0, 0, 10});
  auto& cap = post.add_component<CapsuleCollider>();
  cap.radius = 0.3f;
  auto& rb = post.add_component<Rigidbody>();
  rb.freeze_rotation(true);
  frames(60);
  // The starting tilt must survive: freezing holds the current angle and does not turn the body
  // back to zero.
  EXPECT_NEAR(post.transform().euler_angles().z, 10.0f, 0.01f);
  rb.set_velocity({2, 0, 0});
  frames(1);
  // Only rotation is frozen. At 2 units/s one frame covers about 0.067, so 0.02 leaves room for
  // slowing.
  EXPECT_GT(post.transform().position().x, 0.02f);
}

// A small ragdoll: hips, with a spine and head above, each limb its own body.
struct Ragdoll {
  // The root has neither collider nor rigidbody; it only carries the limbs' transforms. The scene
  // creates the objects, and these pointers merely refer to them.
  SceneObject* root;
  SceneObject* hips;
  SceneObject* spine;
  SceneObject* head;
};

// Limbs are nested, so local offsets add up: with the root at y = 0, hips sit at 1.0, spine at
// 1.45 and head at 1.9. Each joint anchor is in its own limb's space, at that limb's lower end.
// The doll is returned kinematic, so a test must release it before it can fall.
Ragdoll build_ragdoll(engine::Scene& scene, Vec3 at) {
  Ragdoll r;
  r.root = &scene.create_object("zombie");
  r.root->transform().set_position(at);
  r.hips = &r.root->create_child("hips");
  r.hips->transform().set_local_position({0, 1.0f, 0});
  r.hips->add_component<BoxCollider>().size = {0.4f, 0.3f, 0.3f};
  r.hips->add_component<Rigidbody>().mass = 10;
  r.spine = &r.hips->create_child("spine");
  r.spine->transform().set_local_position({0, 0.45f, 0});
  r.spine->add_component<BoxCollider>().size = {0.4f, 0.5f, 0.25f};
  r.spine->add_component<Rigidbody>().mass = 8;
  auto& back = r.spine->add_component<RagdollJoint>();
  back.anchor = {0, -0.25f, 0};
  back.axis = {0, 1, 0};
  r.head = &r.spine->create_child("head");
  r.head->transform().set_local_position({0, 0.45f, 0});
  r.head->add_component<SphereCollider>().radius = 0.15f;
  r.head->add_component<Rigidbody>().mass = 3;
  auto& neck = r.head->add_component<RagdollJoint>();
  neck.anchor = {0, -0.15f, 0};
  neck.axis = {0, 1, 0};
  engine::set_ragdoll_kinematic(*r.root, true);
  return r;
}

TEST_F(PhysicsBodies, RagdollLiesStillWhileKinematicAndFallsOnceReleased) {
  ground();
  Ragdoll doll = build_ragdoll(scene(), {0, 0, 0});
  frames(30);
  EXPECT_NEAR(doll.hips->transform().position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(doll.head->transform().position().y, 1.9f, 1e-5f);

  // The animation moves the limbs; the bodies follow.
  doll.root->transform().set_position({3, 0, 0});
  frames(1);
  auto hit = physics().raycast({3, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The head is the topmost limb, so a ray from above meets it first.
  EXPECT_EQ(hit->object, doll.head);

  // Let go in a stumbling pose, as a dying zombie would be.
  doll.root->transform().set_euler_angles({0, 0, 20});
  // One more kinematic frame lets the bodies take up the tilted pose before they are released.
  frames(1);
  engine::set_ragdoll_kinematic(*doll.root, false);
  frames(90);
  const Vec3 hips = doll.hips->transform().position();
  const Vec3 head = doll.head->transform().position();
  EXPECT_LT(hips.y, 0.5f) << "fell to the ground";
  // Even a torso sitting upright on fallen hips passes: about 0.2 + 0.9 = 1.1.
  EXPECT_LT(head.y, 1.2f);
  EXPECT_GT(hips.y, 0.0f) << "and lies on it";
  // Held together: the neck pivot stays where the spine's top is.
  const Vec3 spine_top = doll.spine->transform().transform_point({0, 0.25f, 0});
  const Vec3 neck = doll.head->transform().transform_point({0, -0.15f, 0});
  // The pose is built with a gap of 0.05 here (spine top at 1.70, neck at 1.75), so the limit
  // allows only a little more.
  EXPECT_LT(glm::length(spine_top - neck), 0.1f);
  // Two offsets of 0.45 give 0.9 when straight; the tolerance allows some bending at the neck.
  EXPECT_NEAR(glm::length(head - hips), 0.9f, 0.15f);
}

class TriggerLog : public engine::Cloneable<TriggerLog>, public engine::TriggerListener {
 public:
  // Tags are kept in order of arrival and never cleared, so repeated events show up as duplicates.
  std::vector<std::string> entered;
  std::vector<std::string> left;
  void on_trigger_enter(Collider& other) override { entered.push_back(other.object().tag); }
  void on_trigger_exit(Collider& other) override { left.push_back(other.object().tag); }
};

// A 2 m trigger box at `at` that logs what enters and leaves it.
TriggerLog& trigger_zone(engine::Scene& scene, Vec3 at) {
  SceneObject& zone = scene.create_object("zone");
  zone.transform().set_position(at);
  auto& box = zone.add_component<BoxCollider>();
  box.size = {2, 2, 2};
  box.is_trigger = true;
  return zone.add_component<TriggerLog>();
}

// The player's capsule on a kinematic body, standing at `at`.
SceneObject& kinematic_player(engine::Scene& scene, Vec3 at) {
  SceneObject& player = scene.create_object("player");
  player.tag = "Player";
  player.transform().set_position(at);
  player.add_component<CapsuleCollider>().radius = 0.4f;
  // Kinematic, so tests place the player through its transform and it needs no ground to stand on.
  player.add_component<Rigidbody>().set_kinematic(true);
  return player;
}

TEST_F(PhysicsBodies, TriggerEnterFiresOnceWithTheOtherCollidersTag) {
  auto& zone_log = trigger_zone(scene(), {5, 1, 0});
  SceneObject& player = kinematic_player(scene(), {0, 1, 0});
  auto& player_log = player.add_component<TriggerLog>();

  // A static crate moved into the zone has no rigidbody: nothing to report.
  SceneObject& crate = scene().create_object("crate");
  crate.tag = "Crate";
  crate.add_component<BoxCollider>();
  crate.transform().set_position({5, 1, 0.5f});

  // The zone spans x = 4 to 6 and the capsule's radius is 0.4, so the player overlaps it for
  // several frames in a row, yet must be logged once. It ends at x = 10, well outside.
  for (int i = 0; i < 20; ++i) {  // walk through at 15 units/s
    player.transform().translate({0.5f, 0, 0});
    frames(1);
  }
  EXPECT_EQ(zone_log.entered, (std::vector<std::string>{"Player"}));
  // Both sides of a pair are told; the zone never had a tag set, hence "Untagged".
  EXPECT_EQ(player_log.entered, (std::vector<std::string>{"Untagged"}));
  EXPECT_EQ(zone_log.left, (std::vector<std::string>{"Player"}));

  // Standing inside does not repeat it.
  player.transform().set_position({5, 1, 0});
  frames(10);
  // One entry from the walk and one from this jump back; the ten frames inside add none.
  EXPECT_EQ(zone_log.entered.size(), 2u);
  // A disabled listener hears nothing.
  zone_log.set_enabled(false);
  player.transform().set_position({0, 1, 0});
  frames(2);
  player.transform().set_position({5, 1, 0});
  frames(2);
  EXPECT_EQ(zone_log.entered.size(), 2u);
  // The player's own log still grows, which proves the pair really ended and began again while the
  // zone's listener was disabled.
  EXPECT_EQ(player_log.entered.size(), 3u);
}

// A world without bodies is not stepped: the pairs of the last body still end, and a body added
// later falls from its first frame.
TEST_F(PhysicsBodies, TheLastBodyLeavingEndsItsTriggerPairsAndANewOneFalls) {
  ground();
  auto& zone_log = trigger_zone(scene(), {0, 1, 0});
  auto& rb = *kinematic_player(scene(), {0, 1, 0}).get_component<Rigidbody>();
  frames(2);
  const auto steps_with_a_body = physics().steps_taken();
  ASSERT_EQ(zone_log.entered, (std::vector<std::string>{"Player"}));

  // Only the rigidbody goes. The player's object and collider stay inside the zone, now as a
  // static collider.
  engine_.destroy(rb);
  frames(2);
  EXPECT_EQ(physics().body_count(), 0u);
  EXPECT_EQ(zone_log.left, (std::vector<std::string>{"Player"})) << "a static collider stays out of triggers";
  // Two frames ran before and two after, so equal stepping doubles the count without fixing the
  // steps per frame.
  EXPECT_EQ(physics().steps_taken(), 2 * steps_with_a_body) << "the clock of steps runs on";

  SceneObject& crate = scene().create_object("crate");
  crate.tag = "Crate";
  crate.transform().set_position({4, 5, 0});
  crate.add_component<BoxCollider>();
  crate.add_component<Rigidbody>();
  frames(15);
  // Time that passed without bodies must not be caught up on here, or the crate would have fallen
  // further than half a second allows.
  EXPECT_NEAR(crate.transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
  crate.transform().set_position({0, 1, 0});
  frames(2);
  // "Player" is still listed once, although its static collider has been in the zone all along.
  EXPECT_EQ(zone_log.entered, (std::vector<std::string>{"Player", "Crate"})) << "pairs are made again";
}

}  // namespace
