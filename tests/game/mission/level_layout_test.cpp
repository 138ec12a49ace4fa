// The crowd scenario's generator against the published lists of the shared workload, so the
// benchmarks measure the same level and crowd as any other implementation of it. The lists were
// drawn with u in single precision; ours is exact, so they agree to single precision's rounding
// at these magnitudes (1e-5), not to their last printed digit.
#include <gtest/gtest.h>

#include "content/mission/level_layout.h"

namespace {

namespace ll = content::level_layout;

constexpr double kClose = 1e-5;

TEST(LevelLayout, ScenarioMatchesThePublishedBoxesAndSpawns) {
  const auto& boxes = ll::scenario_boxes();
  ASSERT_EQ(boxes.size(), 40u);
  const ll::ScenarioBox expected_boxes[] = {
      {24.282725, 73.805315, 2.204027, 2.165478, 5.258935},    // the first
      {17.298017, 51.021076, 3.124617, 6.958894, 5.290093},    // the second
      {77.768751, -15.192676, 4.420523, 5.855182, 7.205217},  // the last
  };
  for (auto [i, e] : {std::pair{0, expected_boxes[0]}, std::pair{1, expected_boxes[1]}, std::pair{39, expected_boxes[2]}}) {
    SCOPED_TRACE(i);
    const ll::ScenarioBox& b = boxes[static_cast<std::size_t>(i)];
    EXPECT_NEAR(b.cx, e.cx, kClose);
    EXPECT_NEAR(b.cz, e.cz, kClose);
    EXPECT_NEAR(b.sx, e.sx, kClose);
    EXPECT_NEAR(b.sz, e.sz, kClose);
    EXPECT_NEAR(b.h, e.h, kClose);
  }

  const auto spawns = ll::scenario_spawns(1000);
  ASSERT_EQ(spawns.size(), 1000u);
  const struct {
    std::size_t i;
    ll::ScenarioSpawn s;
  } expected_spawns[] = {{0, {7.067282, 48.524562, 5.264438}},
                         {1, {-13.379188, -51.611666, 3.726879}},
                         {999, {-0.666124, -84.781535, 4.473236}}};
  for (const auto& e : expected_spawns) {
    SCOPED_TRACE(e.i);
    EXPECT_NEAR(spawns[e.i].x, e.s.x, kClose);
    EXPECT_NEAR(spawns[e.i].z, e.s.z, kClose);
    EXPECT_NEAR(spawns[e.i].yaw, e.s.yaw, kClose);
  }
  const auto few = ll::scenario_spawns(30);
  ASSERT_EQ(few.size(), 30u);
  EXPECT_EQ(few.back().x, spawns[29].x) << "a smaller crowd is the start of a larger one";
}

}  // namespace
