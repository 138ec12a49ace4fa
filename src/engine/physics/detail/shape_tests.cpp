/*
 * Exact ray and distance tests against single shapes, free of shared state. The ray tests write
 * `hit` only when they return true, so a caller may keep an earlier result across misses. The
 * sphere, box and capsule tests report a miss for a ray that starts inside; the triangle has no
 * inside and is hit from both faces. The capsule test builds on the sphere test and the
 * point-to-segment distance.
 */
#include "engine/physics/detail/shape_tests.h"

#include <cmath>

namespace engine::detail {

// Solves the quadratic with its leading term taken as 1, so `d` must have unit length. From z = -5
// along +z at a unit sphere on the origin: cterm = 24, b = -5, disc = 1, t = 4.
bool ray_sphere(Vec3 o, Vec3 d, float reach, Vec3 c, float r, RayHit& hit) {
  const Vec3 m = o - c;
  const float cterm = glm::dot(m, m) - r * r;
  if (cterm <= 0) return false;  // starts inside
  const float b = glm::dot(m, d);
  if (b > 0) return false;  // outside and pointing away
  const float disc = b * b - cterm;
  if (disc < 0) return false;
  const float t = -b - std::sqrt(disc);
  if (t > reach) return false;
  hit.t = t;
  hit.normal = glm::normalize(o + d * t - c);
  return true;
}

// Slab test in the box's own frame: centred on the origin, axes aligned, so the caller brings `o`
// and `d` there and turns the normal back.
bool ray_box(Vec3 o, Vec3 d, float reach, Vec3 half, RayHit& hit) {
  if (std::fabs(o.x) < half.x && std::fabs(o.y) < half.y && std::fabs(o.z) < half.z) return false;
  float tmin = 0, tmax = reach;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this slab never crosses its faces: it is either between them throughout or
    // misses.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    float t1 = (-half[i] - o[i]) * inv;
    float t2 = (half[i] - o[i]) * inv;
    float s = -1;  // entering through the negative face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // The latest entry over the three slabs is where the ray enters the box, and its axis gives
    // the normal. With half 1, o.x = 3 and d.x = -1, t1 = 4 and t2 = 2 swap, so the +x face is hit
    // at 2.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    if (t2 < tmax) tmax = t2;
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;  // touching from inside the slabs only: treated as inside
  hit.t = tmin;
  hit.normal = Vec3{0};
  hit.normal[axis] = sign;
  return true;
}

bool ray_capsule(Vec3 o, Vec3 d, float reach, Vec3 a, Vec3 b, float r, RayHit& hit) {
  if (sq_distance_point_segment(o, a, b) < r * r) return false;
  // The capsule is the union of the side of a finite cylinder and two end spheres; from outside,
  // the first entry into the union is the earliest entry into any of them.
  bool found = false;
  RayHit best;
  best.t = reach;
  RayHit h;
  if (ray_sphere(o, d, best.t, a, r, h)) best = h, found = true;
  // `best.t` is now the reach, so the second sphere counts only if it is no farther than the
  // first.
  if (ray_sphere(o, d, best.t, b, r, h)) best = h, found = true;

  const Vec3 axis = b - a;
  const float dd = glm::dot(axis, axis);
  if (dd > 1e-12f) {
    const Vec3 m = o - a;
    const float md = glm::dot(m, axis), nd = glm::dot(d, axis), mn = glm::dot(m, d);
    const float qa = dd - nd * nd;
    // A ray almost along the axis would divide by nearly zero here; from outside it can enter only
    // through an end sphere.
    if (qa > 1e-9f * dd) {
      const float k = glm::dot(m, m) - r * r;
      const float qc = dd * k - md * md;
      const float qb = dd * mn - nd * md;
      const float disc = qb * qb - qa * qc;
      if (disc >= 0) {
        const float t = (-qb - std::sqrt(disc)) / qa;
        const float along = md + t * nd;
        // `along` is the hit's place on the axis scaled by dd; outside [0, dd] the infinite
        // cylinder was hit beyond the segment.
        if (t >= 0 && t <= best.t && along >= 0 && along <= dd) {
          const Vec3 p = o + d * t;
          best.t = t;
          best.normal = glm::normalize(p - (a + axis * (along / dd)));
          found = true;
        }
      }
    }
  }
  if (found) hit = best;
  return found;
}

bool ray_triangle(Vec3 o, Vec3 d, float reach, Vec3 v0, Vec3 v1, Vec3 v2, RayHit& hit) {
  const Vec3 e1 = v1 - v0, e2 = v2 - v0;
  const Vec3 p = glm::cross(d, e2);
  const float det = glm::dot(e1, p);
  // Parallel to the plane, or a triangle without area.
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const Vec3 s = o - v0;
  // u and v are the hit's weights for v1 and v2; v0 has the rest.
  const float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const Vec3 q = glm::cross(s, e1);
  const float v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  const float t = glm::dot(e2, q) * inv;
  if (t < 0 || t > reach) return false;
  Vec3 n = glm::normalize(glm::cross(e1, e2));
  if (glm::dot(n, d) > 0) n = -n;
  hit.t = t;
  hit.normal = n;
  return true;
}

float sq_distance_point_box(Vec3 p, Vec3 half) {
  const Vec3 q = glm::clamp(p, -half, half);
  const Vec3 e = p - q;
  return glm::dot(e, e);
}

Vec3 closest_point_on_segment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A segment shrunk to a point would divide by zero.
  if (len2 < 1e-12f) return a;
  const float t = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

float sq_distance_point_segment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 e = p - closest_point_on_segment(p, a, b);
  return glm::dot(e, e);
}

Vec3 closest_point_on_triangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
  // Voronoi regions of the triangle, after Ericson's Real-Time Collision Detection.
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc, vb and va are the unscaled weights of c, b and a; one at or below zero puts p's projection
  // on or across the opposite edge.
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Only the interior is left, since the corners and edges have returned above.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace engine::detail
