#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

std::atomic<std::uint64_t> g_next_mesh_id{1};
constexpr float kPi = 3.14159265358979f;

// Every procedural shape is convex around its origin, so a triangle faces outward exactly when
// its normal points away from the origin; fixing the order here keeps each builder simple.
void orient_outward(const std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
    const Vec3 n = glm::cross(b - a, c - a);
    const Vec3 outward = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
    if (glm::dot(n, outward) < 0) std::swap(idx[t + 1], idx[t + 2]);
  }
}

// Joins rows of `columns + 1` vertices (the seam is duplicated for its texture coordinate). A row
// shrunk to a point (a pole) gets one triangle a quad, not a second one of no area: every
// triangle costs the rasteriser its set-up, drawn or not.
void grid_indices(std::uint32_t first, int rows, int columns, const std::vector<bool>& point_row,
                  std::vector<std::uint32_t>& idx) {
  const auto stride = static_cast<std::uint32_t>(columns + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::uint32_t a = first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
      const std::uint32_t b = a + 1, d = a + stride, e = d + 1;
      if (!point_row[static_cast<std::size_t>(r)]) idx.insert(idx.end(), {a, d, b});
      if (!point_row[static_cast<std::size_t>(r) + 1]) idx.insert(idx.end(), {b, d, e});
    }
  }
}

// Rings of a body of revolution around y: each ring is (y, radius, normal y, normal radial, v).
struct Ring {
  float y, radius, ny, nr, v;
};

void revolve(const std::vector<Ring>& rings, int segments, std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
  const auto first = static_cast<std::uint32_t>(v.size());
  for (const Ring& r : rings) {
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float a = u * 2 * kPi;
      const float cx = std::cos(a), sz = std::sin(a);
      v.push_back({{r.radius * cx, r.y, r.radius * sz}, glm::normalize(Vec3{r.nr * cx, r.ny, r.nr * sz}), {u, r.v}});
    }
  }
  std::vector<bool> point_row;
  for (const Ring& r : rings) point_row.push_back(r.radius < 1e-6f);
  grid_indices(first, static_cast<int>(rings.size()) - 1, segments, point_row, idx);
}

void disc(float y, float radius, float ny, int segments, std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
  const auto centre = static_cast<std::uint32_t>(v.size());
  v.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
    v.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0}, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = centre + 1 + static_cast<std::uint32_t>(s);
    idx.insert(idx.end(), {centre, a, a + 1});
  }
}

}  // namespace

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)), id_(g_next_mesh_id++) {
  // Indices past the vertex list would read outside the GPU buffer: drop those triangles.
  const auto n = static_cast<std::uint32_t>(vertices_.size());
  std::vector<std::uint32_t> kept;
  kept.reserve(indices_.size());
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3)
    if (indices_[t] < n && indices_[t + 1] < n && indices_[t + 2] < n)
      kept.insert(kept.end(), {indices_[t], indices_[t + 1], indices_[t + 2]});
  indices_ = std::move(kept);

  if (vertices_.empty()) return;
  min_ = max_ = vertices_[0].position;
  for (const Vertex& vx : vertices_) {
    min_ = glm::min(min_, vx.position);
    max_ = glm::max(max_, vx.position);
  }
  const Vec3 c = bounds_center();
  for (const Vertex& vx : vertices_) radius_ = std::max(radius_, glm::length(vx.position - c));
}

namespace meshes {

MeshRef box(Vec3 size) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  // (normal, u, v) with cross(u, v) = normal.
  const std::array<std::array<Vec3, 3>, 6> faces{{
      {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0, 1, 0}},
      {Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}},
      {Vec3{0, 1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}},
      {Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}},
      {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
      {Vec3{0, 0, -1}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}},
  }};
  const Vec3 h = size * 0.5f;
  for (const auto& f : faces) {
    const auto base = static_cast<std::uint32_t>(v.size());
    const Vec3 n = f[0], u = f[1], w = f[2];
    const std::array<Vec2, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (Vec2 c : corners) v.push_back({(n + u * c.x + w * c.y) * h, n, {(c.x + 1) * 0.5f, (c.y + 1) * 0.5f}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return std::make_shared<Mesh>("Box", std::move(v), std::move(idx));
}

MeshRef sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Ring> rs;
  for (int r = 0; r <= rings; ++r) {
    const float phi = static_cast<float>(r) / static_cast<float>(rings) * kPi;
    rs.push_back({radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi),
                  1 - static_cast<float>(r) / static_cast<float>(rings)});
  }
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  revolve(rs, segments, v, idx);
  orient_outward(v, idx);
  return std::make_shared<Mesh>("Sphere", std::move(v), std::move(idx));
}

MeshRef capsule(float radius, float height, int segments, int cap_rings) {
  segments = std::max(segments, 3);
  cap_rings = std::max(cap_rings, 1);
  height = std::max(height, 2 * radius);
  const float c = height * 0.5f - radius;  // half the straight part
  std::vector<Ring> rs;
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k <= cap_rings; ++k) {
      const float phi = (static_cast<float>(half) + static_cast<float>(k) / static_cast<float>(cap_rings)) * kPi * 0.5f;
      const float y = radius * std::cos(phi) + (half == 0 ? c : -c);
      rs.push_back({y, radius * std::sin(phi), std::cos(phi), std::sin(phi), 0.5f + y / height});
    }
  }
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  revolve(rs, segments, v, idx);
  orient_outward(v, idx);
  return std::make_shared<Mesh>("Capsule", std::move(v), std::move(idx));
}

MeshRef cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  revolve({{h, radius, 0, 1, 1}, {-h, radius, 0, 1, 0}}, segments, v, idx);
  disc(h, radius, 1, segments, v, idx);
  disc(-h, radius, -1, segments, v, idx);
  orient_outward(v, idx);
  return std::make_shared<Mesh>("Cylinder", std::move(v), std::move(idx));
}

MeshRef plane(Vec2 size, int subdivisions) {
  subdivisions = std::clamp(subdivisions, 1, 256);
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  for (int j = 0; j <= subdivisions; ++j) {
    for (int i = 0; i <= subdivisions; ++i) {
      const float fu = static_cast<float>(i) / static_cast<float>(subdivisions);
      const float fv = static_cast<float>(j) / static_cast<float>(subdivisions);
      v.push_back({{(fu - 0.5f) * size.x, 0, (fv - 0.5f) * size.y}, {0, 1, 0}, {fu, fv}});
    }
  }
  const auto stride = static_cast<std::uint32_t>(subdivisions + 1);
  for (int j = 0; j < subdivisions; ++j) {
    for (int i = 0; i < subdivisions; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
      // cross(+z, +x) = +y: a → (a one row up in z) → (a one step in x) faces up.
      idx.insert(idx.end(), {a, a + stride, a + 1, a + 1, a + stride, a + stride + 1});
    }
  }
  return std::make_shared<Mesh>("Plane", std::move(v), std::move(idx));
}

MeshRef primitive(PrimitiveShape shape) { return primitive(shape, Detail::full); }

MeshRef primitive(PrimitiveShape shape, Detail detail) {
  static const MeshRef flat[] = {box(), plane()};
  // Facets a level: the full sphere for what fills the screen, fewer for what a crowd repeats
  // small. Segments a multiple of four and rings even keep every level the shape's full size.
  static const MeshRef round[4][3] = {
      {sphere(), capsule(), cylinder()},
      {sphere(0.5f, 12, 8), capsule(0.5f, 2, 12, 4), cylinder(0.5f, 2, 12)},
      {sphere(0.5f, 8, 4), capsule(0.5f, 2, 8, 2), cylinder(0.5f, 2, 8)},
      {sphere(0.5f, 4, 2), capsule(0.5f, 2, 4, 1), cylinder(0.5f, 2, 4)},
  };
  const auto level = static_cast<std::size_t>(std::clamp(static_cast<int>(detail), 0, 3));
  switch (shape) {
    case PrimitiveShape::box: return flat[0];
    case PrimitiveShape::plane: return flat[1];
    case PrimitiveShape::sphere: return round[level][0];
    case PrimitiveShape::capsule: return round[level][1];
    case PrimitiveShape::cylinder: return round[level][2];
  }
  return flat[0];
}

}  // namespace meshes
}  // namespace engine
