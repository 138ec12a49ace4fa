// Baking, nearest points, paths and agents on a small level: a 20 x 20 floor cut by a wall,
// baked in one tile and in 5 x 5 tiles whose borders the paths and agents cross.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace {

using engine::NavGeometry;
using engine::NavMesh;
using engine::NavMeshBuildSettings;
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
  // The floor's top is at y = 0; the wall runs along x from -6 to 6 at z = 0. The floor is 67
  // cells a side, baked in one tile or in 16-cell tiles (4.8 m) that cut it at x and z =
  // -5.2, -0.4, 4.4 and 9.2, one border running along the wall and two beside its ends. The
  // strips beyond 9.2 are narrower than the agent's clearance: 4 x 4 tiles hold polygons.
  void build_level() {
    block("floor", {0, -0.5f, 0}, {20, 1, 20});
    block("wall", {0, 1, 0}, {12, 2, 1});
    NavMeshBuildSettings settings;
    settings.tile_size = tile_size_;
    auto mesh = nav().bake(scene(), settings);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->tile_count(), tile_size_ == 0 ? 1 : 16);
  }

  static float length_of(const std::vector<Vec3>& path) {
    float d = 0;
    for (std::size_t i = 1; i < path.size(); ++i) d += glm::length(path[i] - path[i - 1]);
    return d;
  }
  // Whether a point stands where the wall (grown by the agent's radius) is.
  static bool in_wall(Vec3 p) { return std::fabs(p.x) < 6.4f && std::fabs(p.z) < 0.9f; }

  int tile_size_ = 0;  // [Units: cells] 0: one tile
};

// The same cases on the level in one tile and in many.
class TiledNavigationTest : public NavigationTest, public testing::WithParamInterface<int> {
 protected:
  TiledNavigationTest() { tile_size_ = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Tiles, TiledNavigationTest, testing::Values(0, 16),
                         [](const testing::TestParamInfo<int>& i) { return i.param == 16 ? "Many" : "One"; });

TEST_P(TiledNavigationTest, PathGoesRoundTheWall) {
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

TEST_P(TiledNavigationTest, AgentStopsShortByItsStoppingDistanceAndTurnsToItsWay) {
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

// A standing agent keeps its corners while nothing changes; whatever changes its corridor (a new
// or dragged end, a push by hand, a re-place, a warp, a cleared path, the shortcuts taken later)
// must bring them up to date: the distance left, measured along them, matches the path.
TEST_P(TiledNavigationTest, CornersOfAStandingAgentFollowEveryChangeOfItsPath) {
  build_level();
  SceneObject& guard = scene().create_object("guard");
  guard.transform().set_position({7.5f, 0, -3});
  auto& agent = guard.add_component<NavMeshAgent>();
  agent.is_stopped = true;
  agent.avoid_others = false;
  frames(1);
  // Past the end of the wall it sees the far corner of the end straight away.
  ASSERT_TRUE(agent.set_destination({4, 0, 3}));

  auto expect_corners_match_path = [&](const char* after) {
    const std::vector<Vec3>& path = agent.path_corners();
    ASSERT_TRUE(agent.has_path()) << after;
    ASSERT_LE(path.size(), 5u) << after << ": the start and the four corners looked ahead";
    EXPECT_NEAR(agent.remaining_distance(), length_of(path), 1e-3f) << after;
    EXPECT_NEAR(glm::length(path.front() - agent.next_position()), 0, 1e-3f) << after;
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      // Pushed back in front of the wall it must go round the near corner first.
      {"a push by hand", [&] { guard.transform().translate({-1.8f, 0, 0}); }},
      {"the end dragged a little", [&] { ASSERT_TRUE(agent.set_destination({4.5f, 0, 3.5f})); }},
      {"a new end on this side", [&] { ASSERT_TRUE(agent.set_destination({2, 0, -7})); }},
      {"a move by hand too far to follow", [&] { guard.transform().set_position({7, 0, -4}); }},
      {"a warp and a new end", [&] {
         ASSERT_TRUE(agent.warp({-7, 0, -2}));
         ASSERT_TRUE(agent.set_destination({-2, 0, 4}));
       }},
      {"a cleared path and a new end", [&] {
         agent.reset_path();
         ASSERT_TRUE(agent.set_destination({8, 0, 2}));
       }},
      // Dragged in small steps round the far end of the wall and back behind it, the corridor
      // takes the long way; the periodic re-plans and shortcuts straighten it later.
      {"the end dragged the long way round", [&] {
         ASSERT_TRUE(agent.warp({5, 0, -3}));
         ASSERT_TRUE(agent.set_destination({-3, 0, -3}));
         auto drag = [&](Vec3 from, Vec3 to) {
           for (float t = 0; t <= 1; t += 0.05f) {
             ASSERT_TRUE(agent.set_destination(glm::mix(from, to, t)));
             frames(1);
           }
         };
         drag({-3, 0, -3}, {-8.5f, 0, -3});
         drag({-8.5f, 0, -3}, {-8.5f, 0, 3});
         drag({-8.5f, 0, 3}, {3, 0, 3});
       }},
  };
  frames(10);
  expect_corners_match_path("the first path");
  for (const auto& c : changes) {
    c.change();
    for (int i = 0; i < 40; ++i) {
      frames(1);
      expect_corners_match_path(c.name);
    }
  }
  EXPECT_LT(glm::length(agent.velocity()), 1e-6f) << "stood still throughout";
}

TEST_P(TiledNavigationTest, NearestPointQueryReportsFailure) {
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
  NavMeshBuildSettings tiled;
  tiled.tile_size = 16;
  nav().bake(scene(), tiled);
  EXPECT_EQ(nav().bakes_done(), 2u) << "other tiles, another mesh";
  crate.transform().translate({1, 0, 0});
  hidden.set_active(true);
  nav().bake(scene());
  EXPECT_EQ(nav().bakes_done(), 3u);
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
  settings.tile_size = 8;
  EXPECT_FALSE(engine::NavMesh::build(geo, settings)) << "tiles smaller than their border";
  EXPECT_TRUE(capture.contains("out of range"));
}

// A 40 x 40 floor with a wall open at one end and a row of pillars, baked in one tile and in
// 16-cell tiles (9 x 9): both find the same ways and stop the same rays.
TEST_F(NavigationTest, TiledBakeAnswersAsOneTileDoes) {
  NavGeometry geo;
  const auto box = [&](Vec3 c, Vec3 size) { geo.add_box(glm::translate(engine::Mat4(1), c) * glm::scale(engine::Mat4(1), size)); };
  box({0, -0.5f, 0}, {40, 1, 40});
  box({-4, 1, 5}, {32, 2, 1});  // x from -20 to 12 at z = 5: the way round is beyond x = 12
  for (int i = 0; i < 5; ++i) box({-15.0f + 7.0f * static_cast<float>(i), 1, -8}, {2, 2, 2});
  NavMeshBuildSettings one, many;
  one.tile_size = 0;
  many.tile_size = 16;
  const auto whole = NavMesh::build(geo, one), tiled = NavMesh::build(geo, many);
  ASSERT_TRUE(whole && tiled);
  EXPECT_EQ(whole->tile_count(), 1);
  EXPECT_GE(tiled->tile_count(), 64);

  struct Case {
    Vec3 from, to;
    float at_least;  // the straight line, or the way round the wall
  };
  const Case cases[] = {
      {{-18, 0, -18}, {18, 0, 18}, 50.9f},                     // corner to corner, through the opening
      {{-18, 0, 10}, {-18, 0, 0}, 2 * std::hypot(30.5f, 5.0f)},  // round the far end of the wall
      {{-15, 0, -12}, {-15, 0, -4}, 8.0f},                      // past a pillar
      {{-19, 0, -18}, {19, 0, -18}, 38.0f},                     // along a row of tiles
  };
  std::vector<Vec3> a, b;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.z << " to " << c.to.x << ", " << c.to.z);
    ASSERT_EQ(whole->find_path(c.from, c.to, a), NavPathStatus::complete);
    ASSERT_EQ(tiled->find_path(c.from, c.to, b), NavPathStatus::complete);
    EXPECT_NEAR(b.back().x, c.to.x, 0.05f);
    EXPECT_NEAR(b.back().z, c.to.z, 0.05f);
    EXPECT_GT(length_of(b), c.at_least - 0.5f);
    // The polygons differ where tiles cut them, and so may the corridor the search picks.
    EXPECT_NEAR(length_of(b), length_of(a), 0.1f * length_of(a));
  }
  // A ray blocked by the wall, and one along the floor, clear over seven tile borders.
  for (const auto* m : {whole.get(), tiled.get()}) {
    const auto hit = m->raycast({0, 0, 0}, {0, 0, 10});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->z, 4.5f - 0.6f, 0.35f) << "stopped by the wall, a clearance short";
    EXPECT_FALSE(m->raycast({-18, 0, -18}, {18, 0, -18}));
  }
}

// Islands beside a 20 x 20 floor, centred where four 16-cell tiles meet: whether an island stays
// does not depend on the tiles. Recast keeps a piece that reaches a tile's edge whatever its size,
// so an island smaller than the region minimum must be weighed whole.
TEST_F(NavigationTest, IslandsCutByTileBordersAreKeptOrDroppedWhole) {
  struct Case {
    const char* what;
    float size;  // [Units: m] the island's side
    bool keep_centre;
    bool island_stays;
  };
  const Case cases[] = {
      {"an island below the region minimum", 3, false, false},
      {"a large island", 6, false, true},
      {"a large island not connected to the centre", 6, true, false},
  };
  // Tiles start at the level's lower corner (-10, -10): borders at x = 14 and z = -0.4.
  const Vec3 island{14, 0, -0.4f};
  for (const Case& c : cases) {
    NavGeometry geo;
    const auto slab = [&](Vec3 centre, float side) {
      geo.add_box(glm::translate(engine::Mat4(1), centre - Vec3{0, 0.5f, 0}) * glm::scale(engine::Mat4(1), Vec3{side, 1, side}));
    };
    slab({0, 0, 0}, 20);
    slab(island, c.size);
    for (int tiles : {0, 16}) {
      SCOPED_TRACE(testing::Message() << c.what << ", tiles of " << tiles);
      NavMeshBuildSettings settings;
      settings.tile_size = tiles;
      if (c.keep_centre) settings.keep_connected_to = Vec3{0, 0, 0};
      const auto mesh = NavMesh::build(geo, settings);
      ASSERT_TRUE(mesh);
      if (tiles == 16) {
        EXPECT_EQ(mesh->tile_count(), 16 + 4) << "the floor's 4 x 4 and the island's four";
      }
      EXPECT_EQ(mesh->sample_position(island, 1.5f).has_value(), c.island_stays);
      // The floor, over its sixteen tiles, stays whole.
      for (Vec3 p : {Vec3{-9, 0, -9}, Vec3{8.5f, 0, 8.5f}, Vec3{-9, 0, 8.5f}, Vec3{8.5f, 0, -9}})
        EXPECT_TRUE(mesh->sample_position(p, 1)) << p.x << ", " << p.z;
    }
  }
}

TEST_P(TiledNavigationTest, AgentSteeredFromOutsideAndAgentsKeepApart) {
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
