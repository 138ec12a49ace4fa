// The procedural shapes: closed, outward-facing, the expected size.
#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace {

using namespace engine;

TEST(MeshTest, EveryUnitShapeFacesOutwardWithUnitNormalsAndItsUsualSize) {
  struct Case {
    PrimitiveShape shape;
    Vec3 min, max;
  };
  const Case cases[] = {
      {PrimitiveShape::box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::plane, {-5, 0, -5}, {5, 0, 5}},
  };
  for (const Case& c : cases) {
    const MeshRef m = meshes::primitive(c.shape);
    SCOPED_TRACE(m->name());
    ASSERT_GT(m->triangle_count(), 0u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m->bounds_min()[k], c.min[k], 2e-3f);
      EXPECT_NEAR(m->bounds_max()[k], c.max[k], 2e-3f);
    }
    const auto& v = m->vertices();
    const auto& idx = m->indices();
    int inward = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, d = v[idx[t + 2]].position;
      const Vec3 n = glm::cross(b - a, d - a);
      if (glm::length(n) < 1e-9f) continue;  // the poles' slivers
      if (glm::dot(n, v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
    for (const Vertex& vx : v) EXPECT_NEAR(glm::length(vx.normal), 1.0f, 1e-4f);
  }
  // Shared unit shapes are made once, so renderers of one kind batch together.
  EXPECT_EQ(meshes::primitive(PrimitiveShape::box), meshes::primitive(PrimitiveShape::box));
  EXPECT_NE(meshes::box()->id(), meshes::box()->id());
}

TEST(MeshTest, IndicesPastTheVerticesAreDropped) {
  const Mesh m("Broken", {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, {0, 1, 2, 0, 1, 7});
  EXPECT_EQ(m.triangle_count(), 1u);
}

}  // namespace
