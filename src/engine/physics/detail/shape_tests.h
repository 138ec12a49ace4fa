#pragma once
// Exact ray and sphere tests against the collider shapes, used by the physics queries after the
// broad phase has picked the candidates. Rays are an origin, a unit direction and a reach; a ray
// that starts inside a solid shape does not hit it (so a look ray from inside a body passes out).
#include "engine/core/math.h"

namespace engine::detail {

struct RayHit {
  float t = 0;  // distance along the ray
  Vec3 normal{0, 1, 0};
};

// Sphere with centre c and radius r.
bool ray_sphere(Vec3 o, Vec3 d, float reach, Vec3 c, float r, RayHit& hit);
// Box centred on the origin with half extents `half`, ray given in the box's frame.
bool ray_box(Vec3 o, Vec3 d, float reach, Vec3 half, RayHit& hit);
// Capsule round the segment a..b with radius r.
bool ray_capsule(Vec3 o, Vec3 d, float reach, Vec3 a, Vec3 b, float r, RayHit& hit);
// Triangle seen from either side; the normal faces the ray.
bool ray_triangle(Vec3 o, Vec3 d, float reach, Vec3 v0, Vec3 v1, Vec3 v2, RayHit& hit);

float sq_distance_point_box(Vec3 p, Vec3 half);  // p in the box's frame
float sq_distance_point_segment(Vec3 p, Vec3 a, Vec3 b);
Vec3 closest_point_on_segment(Vec3 p, Vec3 a, Vec3 b);
Vec3 closest_point_on_triangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c);

}  // namespace engine::detail
