// The ground under a point: a solid's own kind, overridden by zones that hold it (edges
// included), the last listed winning.
#include "kit/ground_surface.h"

#include <gtest/gtest.h>

namespace {

using kit::GroundKind;

TEST(GroundSurfaceTest, ZonesOverrideTheSolidsKindWhereTheyLie) {
  kit::GroundSurface g;
  g.kind = GroundKind::pavement;
  g.zones = {{{-6, -120}, {6, 120}, GroundKind::asphalt}, {{4, 10}, {8, 12}, GroundKind::metal}};
  const struct {
    engine::Vec3 at;
    GroundKind want;
  } cases[] = {
      {{0, 0, 0}, GroundKind::asphalt},
      {{6, 0, 50}, GroundKind::asphalt},        // on the edge: inside
      {{6.01f, 0, 50}, GroundKind::pavement},   // just past it
      {{-6.01f, 0, 0}, GroundKind::pavement},
      {{5, 3, 11}, GroundKind::metal},          // the later zone wins; height does not matter
      {{7, 0, 11}, GroundKind::metal},
      {{7, 0, 12.01f}, GroundKind::pavement},
  };
  for (const auto& c : cases) EXPECT_EQ(g.at(c.at), c.want) << c.at.x << ", " << c.at.z;
  g.zones.clear();
  EXPECT_EQ(g.at({0, 0, 0}), GroundKind::pavement);
}

}  // namespace
