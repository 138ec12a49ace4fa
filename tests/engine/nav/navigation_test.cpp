// Baking, nearest points, paths and agents on a small level: a 20 x 20 floor cut by a wall.
#include <cmath>
#include <vector>

#include "engine/core/test_world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/util/log.h"

namespace {

using engine::SceneObject;
using engine::NavMeshAgent;
using engine::Navigation;
using engine::NavPathStatus;
using engine::Vec3;

class NavigationTest : public testing_support::EngineTest {
 protected:
  Navigation& nav() { return engine_.system<Navigation>(); }

  SceneObject& block(const char* name, Vec3 centre, Vec3 size) {
    SceneObject& o = scene().create_object(name);
    o.transform().set_position(centre);
    o.add_component<engine::BoxCollider>().size = size;
    return o;
  }
  // The floor's top is at y = 0; the wall runs along x from -6 to 6 at z = 0.
  void build_level() {
    block("floor", {0, -0.5f, 0}, {20, 1, 20});
    block("wall", {0, 1, 0}, {12, 2, 1});
    ASSERT_TRUE(nav().bake(scene()));
  }

  static float length_of(const std::vector<Vec3>& path) {
    float d = 0;
    for (std::size_t i = 1; i < path.size(); ++i) d += glm::length(path[i] - path[i - 1]);
    return d;
  }
  // Whether a point stands where the wall (grown by the agent's radius) is.
  static bool in_wall(Vec3 p) { return std::fabs(p.x) < 6.4f && std::fabs(p.z) < 0.9f; }
};

TEST_F(NavigationTest, PathGoesRoundTheWall) {
  build_level();
  std::vector<Vec3> path;
  ASSERT_EQ(nav().find_path({0, 0, -5}, {0, 0, 5}, path), NavPathStatus::complete);
  ASSERT_GE(path.size(), 3u);
  EXPECT_NEAR(path.front().z, -5, 0.2f);
  EXPECT_NEAR(path.back().z, 5, 0.2f);
  EXPECT_GT(length_of(path), 2 * std::hypot(6.5f, 5.0f) - 0.5f) << "round an end of the wall, not through it";
  for (std::size_t i = 1; i < path.size(); ++i)
    for (float t = 0; t <= 1; t += 0.05f) EXPECT_FALSE(in_wall(glm::mix(path[i - 1], path[i], t)));

  // The same round trip through an agent, walked frame by frame.
  SceneObject& walker = scene().create_object("walker");
  walker.transform().set_position({1, 0, -5});
  auto& agent = walker.add_component<NavMeshAgent>();
  agent.speed = 4;
  frames(1);
  ASSERT_TRUE(agent.is_on_nav_mesh());
  ASSERT_TRUE(agent.set_destination({1, 0, 5}));
  EXPECT_TRUE(agent.has_path());
  EXPECT_GT(agent.remaining_distance(), 14.0f);
  EXPECT_GE(agent.path_corners().size(), 3u);
  int steps = 0;
  while (agent.has_path() && steps < 300) {
    frames(1);
    ++steps;
    ASSERT_FALSE(in_wall(walker.transform().position())) << "at frame " << steps;
  }
  EXPECT_FALSE(agent.has_path()) << "arrived, the path is used up";
  EXPECT_NEAR(walker.transform().position().x, 1, 0.1f);
  EXPECT_NEAR(walker.transform().position().z, 5, 0.1f);
  EXPECT_GT(steps, 4 * 30 - 10) << "about 18 m at 4 m/s";
}

TEST_F(NavigationTest, AgentStopsShortByItsStoppingDistanceAndTurnsToItsWay) {
  build_level();
  SceneObject& walker = scene().create_object("walker");
  walker.transform().set_position({-8, 0, -5});
  auto& agent = walker.add_component<NavMeshAgent>();
  agent.stopping_distance = 2;
  agent.angular_speed = 360;
  frames(1);
  ASSERT_TRUE(agent.set_destination({8, 0, -5}));
  EXPECT_NEAR(agent.remaining_distance(), 16, 0.2f);
  frames(30);
  EXPECT_NEAR(walker.transform().forward().x, 1, 0.01f) << "faces +x, where it walks";
  frames(150);
  EXPECT_FALSE(agent.has_path());
  EXPECT_NEAR(walker.transform().position().x, 6, 0.2f);
  EXPECT_LT(glm::length(agent.velocity()), 0.5f);

  // Stopped: the path stays, the agent stands.
  ASSERT_TRUE(agent.set_destination({-8, 0, -5}));
  agent.is_stopped = true;
  frames(30);
  EXPECT_TRUE(agent.has_path());
  EXPECT_NEAR(walker.transform().position().x, 6, 0.2f);
}

TEST_F(NavigationTest, NearestPointQueryReportsFailure) {
  build_level();
  auto p = nav().sample_position({3, 1.5f, -4}, 2);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 0, 0.25f);
  EXPECT_NEAR(p->x, 3, 0.01f);
  EXPECT_FALSE(nav().sample_position({3, 0, 60}, 5)) << "far off the mesh";
  EXPECT_FALSE(nav().sample_position({3, 5, -4}, 2)) << "5 above the floor, 2 allowed";
  EXPECT_FALSE(nav().sample_position({3, 0, -4}, 2, engine::nav_areas::mask_of(3))) << "no polygon of that area";
  // Inside the wall the nearest floor is beside it, beyond the agent's clearance.
  p = nav().sample_position({0, 0, 0}, 3);
  ASSERT_TRUE(p);
  EXPECT_GT(std::fabs(p->z), 0.9f);
}

TEST_F(NavigationTest, BakeTakesOnlyStaticSolidCollidersAndCachesByGeometry) {
  block("floor", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& crate = block("crate", {0, 1, 0}, {4, 2, 4});
  crate.add_component<engine::Rigidbody>().set_kinematic(true);  // moves: not baked
  SceneObject& zone = block("zone", {5, 1, 5}, {4, 2, 4});
  zone.get_component<engine::BoxCollider>()->is_trigger = true;  // not solid: not baked
  SceneObject& hidden = block("hidden", {-5, 1, -5}, {4, 2, 4});
  hidden.set_active(false);

  ASSERT_TRUE(nav().bake(scene()));
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{5, 0, 5}, Vec3{-5, 0, -5}}) {
    auto s = nav().sample_position(p, 0.5f);
    ASSERT_TRUE(s) << p.x << ", " << p.z;
    EXPECT_NEAR(s->y, 0, 0.25f);
  }
  EXPECT_EQ(nav().bakes_done(), 1u);
  nav().bake(scene());
  EXPECT_EQ(nav().bakes_done(), 1u) << "same geometry: taken from the cache";
  crate.transform().translate({1, 0, 0});
  hidden.set_active(true);
  nav().bake(scene());
  EXPECT_EQ(nav().bakes_done(), 2u);
  EXPECT_FALSE(nav().sample_position({-5, 0, -5}, 0.5f)) << "now under a box";
}

TEST_F(NavigationTest, KeepsOnlyThePartConnectedToAPoint) {
  engine::NavGeometry geo;
  const auto slab = [&](Vec3 c, Vec3 size) {
    geo.add_box(glm::translate(engine::Mat4(1), c) * glm::scale(engine::Mat4(1), size));
  };
  slab({0, -0.5f, 0}, {10, 1, 10});
  slab({30, -0.5f, 0}, {10, 1, 10});
  engine::NavMeshBuildSettings settings;
  auto both = engine::NavMesh::build(geo, settings);
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->sample_position({30, 0, 0}, 1));
  settings.keep_connected_to = Vec3{0, 0, 0};
  auto one = engine::NavMesh::build(geo, settings);
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->sample_position({0, 0, 0}, 1));
  EXPECT_FALSE(one->sample_position({30, 0, 0}, 1));
  std::vector<Vec3> path;
  EXPECT_EQ(both->find_path({0, 0, 0}, {30, 0, 0}, path), NavPathStatus::partial) << "no way across the gap";
  EXPECT_EQ(one->find_path({0, 0, 0}, {30, 0, 0}, path), NavPathStatus::invalid);

  engine::NavGeometry bad;
  bad.vertices = {{0, 0, 0}, {1, 0, 0}};
  bad.indices = {0, 1, 2};
  engine::log::Capture capture;
  EXPECT_FALSE(engine::NavMesh::build(bad, settings));
  EXPECT_TRUE(capture.contains("malformed"));
}

TEST_F(NavigationTest, AgentSteeredFromOutsideAndAgentsKeepApart) {
  build_level();
  // Moved by someone else: the agent only says where it would go.
  SceneObject& zombie = scene().create_object("zombie");
  zombie.transform().set_position({8, 0, -5});
  auto& driven = zombie.add_component<NavMeshAgent>();
  driven.update_position = false;
  driven.update_rotation = false;
  driven.speed = 2;
  frames(1);
  ASSERT_TRUE(driven.set_destination({8, 0, 5}));
  for (int i = 0; i < 60; ++i) {
    frames(1);
    const Vec3 v = driven.desired_velocity();
    zombie.transform().translate(v * static_cast<float>(kDt));
  }
  EXPECT_GT(zombie.transform().position().z, -5 + 2 * 1.9f * 0.8f);
  EXPECT_NEAR(glm::length(driven.desired_velocity()), 2, 0.05f);
  EXPECT_LT(driven.remaining_distance(), 10 - 3.0f);

  // Three walkers sent to one spot do not end on top of each other.
  std::vector<NavMeshAgent*> walkers;
  for (int i = 0; i < 3; ++i) {
    SceneObject& w = scene().create_object("walker");
    w.transform().set_position({-8.0f + 2.0f * static_cast<float>(i), 0, 5});
    auto& a = w.add_component<NavMeshAgent>();
    a.radius = 0.4f;
    walkers.push_back(&a);
  }
  frames(1);
  for (auto* a : walkers) ASSERT_TRUE(a->set_destination({-6, 0, 7}));
  frames(150);
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      EXPECT_GT(glm::length(walkers[static_cast<std::size_t>(i)]->transform().position() -
                            walkers[static_cast<std::size_t>(j)]->transform().position()),
                0.6f);

  // An agent off the mesh waits; warped onto it, it goes.
  SceneObject& lost = scene().create_object("lost");
  lost.transform().set_position({50, 0, 50});
  auto& stray = lost.add_component<NavMeshAgent>();
  frames(1);
  EXPECT_FALSE(stray.is_on_nav_mesh());
  EXPECT_FALSE(stray.set_destination({0, 0, -5}));
  EXPECT_FALSE(stray.warp({60, 0, 60}));
  ASSERT_TRUE(stray.warp({9.5f, 0, -9}));
  EXPECT_TRUE(stray.is_on_nav_mesh());
  EXPECT_LT(lost.transform().position().x, 9.5f) << "kept clear of the edge";
}

}  // namespace
