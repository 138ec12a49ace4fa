#pragma once
// Triangle meshes kept on the CPU, and the procedural shapes the game is built from. The
// renderer uploads a mesh the first time it draws it; meshes are shared and never edited after
// they are made, so every renderer that shows the same shape can be drawn in one batch.
//
// Winding: seen from outside, a triangle's corners a, b, c satisfy cross(b − a, c − a) along the
// outward normal. Sizes follow the usual unit shapes: a 1 m box, a sphere 1 m across, a capsule
// and a cylinder 2 m tall and 1 m across, a 10 m × 10 m plane facing up (+y).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0, 0};
};

class Mesh {
 public:
  Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

  const std::string& name() const { return name_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }  // three per triangle
  std::size_t triangle_count() const { return indices_.size() / 3; }

  // Axis-aligned bounds and the sphere around their centre, in the mesh's own space.
  Vec3 bounds_min() const { return min_; }
  Vec3 bounds_max() const { return max_; }
  Vec3 bounds_center() const { return (min_ + max_) * 0.5f; }
  float bounds_radius() const { return radius_; }

  // Unique for the life of the program; the renderer keys batches and uploads by it.
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  Vec3 min_{0, 0, 0};
  Vec3 max_{0, 0, 0};
  float radius_ = 0;
  std::uint64_t id_;
};

using MeshRef = std::shared_ptr<const Mesh>;

enum class PrimitiveShape { box, sphere, capsule, cylinder, plane };

namespace meshes {

// Shapes with their own proportions. Segment counts are clamped to sensible minimums.
MeshRef box(Vec3 size = {1, 1, 1});
MeshRef sphere(float radius = 0.5f, int segments = 20, int rings = 12);
MeshRef capsule(float radius = 0.5f, float height = 2, int segments = 16, int cap_rings = 6);
MeshRef cylinder(float radius = 0.5f, float height = 2, int segments = 16);
MeshRef plane(Vec2 size = {10, 10}, int subdivisions = 1);

// How finely a round shape is faceted: `full` for what may fill the screen, `medium` for a
// small part seen close (a head), `low` for one a dozen pixels across (an eye close by, a far
// head), `tiny` for one of a few pixels (a far eye: a sphere is then a double pyramid). Boxes
// and planes are the same mesh at every level.
enum class Detail { full, medium, low, tiny };

// The shared unit shape for each kind and level (made once). Scale the object rather than
// making a new mesh, so that all of them batch together.
MeshRef primitive(PrimitiveShape shape);
MeshRef primitive(PrimitiveShape shape, Detail detail);

}  // namespace meshes

}  // namespace engine
