// The procedural shapes: closed, outward-facing, the expected size.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/mesh.h"

namespace {

using namespace engine;

// Builds each unit shape at four levels of detail and checks bounds, winding and normals from its
// vertex and index data. The same test then pins down sharing: asking twice for one shape and
// level must give the same mesh object, which batching by mesh relies on. The other tests build
// small meshes directly, to count the triangles at a sphere's poles and to see bad indices
// rejected.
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
   for (meshes::Detail detail : {meshes::Detail::full, meshes::Detail::medium, meshes::Detail::low, meshes::Detail::tiny}) {
    const MeshRef m = meshes::primitive(c.shape, detail);
    SCOPED_TRACE(m->name() + " at detail " + std::to_string(static_cast<int>(detail)));
    ASSERT_GT(m->triangle_count(), 0u);
    for (int k = 0; k < 3; ++k) {
      // The tolerance is the same at every level, so a coarser cut may not pull a shape's bounds
      // in by more than 0.002.
      EXPECT_NEAR(m->bounds_min()[k], c.min[k], 2e-3f);
      EXPECT_NEAR(m->bounds_max()[k], c.max[k], 2e-3f);
    }
    const auto& v = m->vertices();
    const auto& idx = m->indices();
    int inward = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, d = v[idx[t + 2]].position;
      const Vec3 n = glm::cross(b - a, d - a);
      // The cross product gives the side the winding faces, and it must agree with the sum of the
      // three corner normals. A triangle without area gives 0 and is counted as well.
      if (glm::dot(n, v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
    for (const Vertex& vx : v) EXPECT_NEAR(glm::length(vx.normal), 1.0f, 1e-4f);
   }
  }
  // Shared unit shapes are made once, so renderers of one kind batch together.
  EXPECT_EQ(meshes::primitive(PrimitiveShape::box), meshes::primitive(PrimitiveShape::box));
  // Calling box() directly makes a new mesh with its own id each time, unlike the shared one from
  // primitive().
  EXPECT_NE(meshes::box()->id(), meshes::box()->id());
  // Each level is shared too, round shapes cut coarser at each step, flat ones one mesh for all.
  EXPECT_EQ(meshes::primitive(PrimitiveShape::sphere, meshes::Detail::low), meshes::primitive(PrimitiveShape::sphere, meshes::Detail::low));
  for (PrimitiveShape round : {PrimitiveShape::sphere, PrimitiveShape::capsule, PrimitiveShape::cylinder}) {
    EXPECT_EQ(meshes::primitive(round), meshes::primitive(round, meshes::Detail::full));
    EXPECT_GT(meshes::primitive(round, meshes::Detail::full)->triangle_count(), meshes::primitive(round, meshes::Detail::medium)->triangle_count());
    EXPECT_GT(meshes::primitive(round, meshes::Detail::medium)->triangle_count(), meshes::primitive(round, meshes::Detail::low)->triangle_count());
    EXPECT_GT(meshes::primitive(round, meshes::Detail::low)->triangle_count(), meshes::primitive(round, meshes::Detail::tiny)->triangle_count());
  }
  // A box has no curve to simplify, so a lower level returns the very same mesh as the default.
  EXPECT_EQ(meshes::primitive(PrimitiveShape::box, meshes::Detail::low), meshes::primitive(PrimitiveShape::box));
}

TEST(MeshTest, PolesGetNoTrianglesWithoutArea) {
  // A sphere of s segments and r rings: a quad strip between rings, one triangle a quad at each pole.
  const MeshRef m = meshes::sphere(0.5f, 8, 4);
  // For 8 segments and 4 rings, the two middle strips give 8 * 2 * 2 = 32 triangles and the two
  // poles 8 each, 48 in all.
  EXPECT_EQ(m->triangle_count(), 8u * 2 * (4 - 2) + 8u * 2);
  const auto& v = m->vertices();
  const auto& idx = m->indices();
  for (std::size_t t = 0; t < idx.size(); t += 3)
    EXPECT_GT(glm::length(glm::cross(v[idx[t + 1]].position - v[idx[t]].position, v[idx[t + 2]].position - v[idx[t]].position)), 1e-6f);
}

TEST(MeshTest, IndicesPastTheVerticesAreDropped) {
  // The second triangle names vertex 7 of a mesh with three vertices. It is dropped whole, and the
  // valid first triangle stays.
  const Mesh m("Broken", {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, {0, 1, 2, 0, 1, 7});
  EXPECT_EQ(m.triangle_count(), 1u);
}

}  // namespace
