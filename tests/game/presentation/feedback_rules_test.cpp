// The rules under the damage indicator and the low-health state: which edge a striker's bearing
// lights, on each side of the corners between edges, the bearing itself from a turned view,
// and the health threshold.
#include <gtest/gtest.h>

#include "game/presentation/damage_indicator.h"
#include "game/presentation/low_health.h"

namespace {

using game::ScreenEdge;

TEST(DamageEdge, TheBearingPicksTheEdgeWithTheCornersOnTheSides) {
  struct Case {
    float bearing;
    ScreenEdge edge;
  };
  const Case cases[] = {
      {0, ScreenEdge::top},      {44.9f, ScreenEdge::top},     {45, ScreenEdge::right},   {90, ScreenEdge::right},
      {135, ScreenEdge::right},  {135.1f, ScreenEdge::bottom}, {180, ScreenEdge::bottom}, {-180, ScreenEdge::bottom},
      {-135.1f, ScreenEdge::bottom}, {-135, ScreenEdge::left}, {-90, ScreenEdge::left},   {-45, ScreenEdge::left},
      {-44.9f, ScreenEdge::top},
  };
  for (const Case& c : cases) EXPECT_EQ(game::edge_toward(c.bearing), c.edge) << c.bearing;
}

TEST(DamageEdge, TheBearingIsMeasuredFromTheViewInTheGroundPlane) {
  const engine::Vec3 eye{10, 1.7f, 10};
  // Looking along +x (turned right from +z): +z is then to the left, -x behind.
  const engine::Vec3 east{1, -0.3f, 0};
  EXPECT_NEAR(game::bearing_degrees(eye, east, eye + engine::Vec3{0, -1, 5}), -90, 0.01f);
  EXPECT_NEAR(std::abs(game::bearing_degrees(eye, east, eye + engine::Vec3{-3, 0, 0})), 180, 0.01f);
  EXPECT_NEAR(game::bearing_degrees(eye, east, eye + engine::Vec3{-2, 0, -2}), 135, 0.01f);
  EXPECT_NEAR(game::bearing_degrees(eye, engine::Vec3{0, 0, 1}, eye + engine::Vec3{1, 0, 1}), 45, 0.01f);
  // Straight above the eye, or a view straight down: counted as ahead.
  EXPECT_EQ(game::bearing_degrees(eye, east, eye + engine::Vec3{0, 2, 0}), 0);
  EXPECT_EQ(game::bearing_degrees(eye, engine::Vec3{0, -1, 0}, eye + engine::Vec3{1, 0, 0}), 0);
}

TEST(LowHealthState, HoldsFromTheThresholdDownToOnePoint) {
  EXPECT_FALSE(game::is_low_health(31, 30));
  EXPECT_TRUE(game::is_low_health(30, 30));
  EXPECT_TRUE(game::is_low_health(1, 30));
  EXPECT_FALSE(game::is_low_health(0, 30));  // dead
  EXPECT_FALSE(game::is_low_health(100, 30));
}

}  // namespace
