/*
 * Builds a camera's matrices and converts points between screen pixels, viewport fractions and the
 * world. The conversions do not use the matrices: they work from the object's position and
 * rotation, with eye_point leading outward and world_to_screen_point coming back, both in an eye
 * space that looks along +z. ViewFrustum takes its culling planes from a combined matrix. Cameras
 * join and leave the render system's list as they are enabled and disabled, and main picks from
 * that list.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// Our eye space looks along +z; OpenGL's looks along −z. Flipping z keeps +x right and +y up.
const Mat4 kFlipZ = glm::scale(Mat4(1), Vec3(1, 1, -1));

float half_height_at_unit_distance(const Camera& c) {
  const float fov = std::clamp(c.field_of_view, 1.0f, 179.0f);
  return std::tan(glm::radians(fov) * 0.5f);
}

}  // namespace

Mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  // Built from position and rotation alone, so the object's scale does not affect the view.
  const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return kFlipZ * glm::inverse(world);
}

Mat4 Camera::projection_matrix(float aspect_ratio) const {
  // The limits keep the depth range from collapsing: near 0.3 with far 0.1 gives a far plane at
  // 0.3003.
  const float n = std::max(near_clip, 1e-4f);
  const float f = std::max(far_clip, n * 1.001f);
  const float a = aspect_ratio > 0 ? aspect_ratio : 1;
  if (orthographic) {
    const float s = orthographic_size > 0 ? orthographic_size : 1e-3f;
    return glm::ortho(-s * a, s * a, -s, s, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(field_of_view, 1.0f, 179.0f)), a, n, f);
}

Mat4 Camera::view_projection(Vec2 screen) const { return projection_matrix(aspect(screen)) * view_matrix(); }

Vec4 Camera::pixel_rect(Vec2 screen) const {
  return {rect.x * screen.x, rect.y * screen.y, rect.width * screen.x, rect.height * screen.y};
}

float Camera::aspect(Vec2 screen) const {
  const Vec4 r = pixel_rect(screen);
  return r.w > 0 && r.z > 0 ? r.z / r.w : 1.0f;
}

Vec2 Camera::screen_size() const {
  if (Engine* e = engine()) return {static_cast<float>(e->screen().width()), static_cast<float>(e->screen().height())};
  return {1280, 720};
}

Vec3 Camera::eye_point(Vec2 vp, float distance, float aspect_ratio) const {
  const Vec2 ndc = vp * 2.0f - 1.0f;
  if (orthographic) return {ndc.x * orthographic_size * aspect_ratio, ndc.y * orthographic_size, distance};
  // At 60 degrees the half height is tan(30°), about 0.577 per metre, so at distance 10 the top
  // edge is 5.77 m up.
  const float h = half_height_at_unit_distance(*this) * distance;
  return {ndc.x * h * aspect_ratio, ndc.y * h, distance};
}

Ray Camera::screen_point_to_ray(Vec2 px) const { return screen_point_to_ray(px, screen_size()); }

Ray Camera::screen_point_to_ray(Vec2 px, Vec2 screen) const {
  const Vec4 r = pixel_rect(screen);
  // An empty rectangle has no fractions, so its middle is used and nothing is divided by zero.
  const Vec2 vp{r.z > 0 ? (px.x - r.x) / r.z : 0.5f, r.w > 0 ? (px.y - r.y) / r.w : 0.5f};
  const Transform& t = transform();
  const Quat q = t.rotation();
  const Vec3 origin = t.position() + q * eye_point(vp, near_clip, aspect(screen));
  // In perspective the origin lies on the near plane, and its offset from the camera gives the
  // direction; this needs near_clip above 0.
  const Vec3 dir = orthographic ? q * kForward : glm::normalize(origin - t.position());
  return {origin, dir};
}

Ray Camera::viewport_point_to_ray(Vec2 vp) const {
  const Vec2 screen = screen_size();
  const Vec4 r = pixel_rect(screen);
  return screen_point_to_ray({r.x + vp.x * r.z, r.y + vp.y * r.w}, screen);
}

Vec3 Camera::screen_to_world_point(Vec3 p) const { return screen_to_world_point(p, screen_size()); }

Vec3 Camera::screen_to_world_point(Vec3 p, Vec2 screen) const {
  const Vec4 r = pixel_rect(screen);
  const Vec2 vp{r.z > 0 ? (p.x - r.x) / r.z : 0.5f, r.w > 0 ? (p.y - r.y) / r.w : 0.5f};
  const Transform& t = transform();
  return t.position() + t.rotation() * eye_point(vp, p.z, aspect(screen));
}

Vec3 Camera::world_to_screen_point(Vec3 w) const { return world_to_screen_point(w, screen_size()); }

Vec3 Camera::world_to_screen_point(Vec3 w, Vec2 screen) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (w - t.position());
  const float a = aspect(screen);
  Vec2 ndc;
  if (orthographic) {
    const float s = orthographic_size > 0 ? orthographic_size : 1e-3f;
    ndc = {local.x / (s * a), local.y / s};
  } else {
    // A point in the camera's own plane has no projection; keep it finite.
    const float z = std::abs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    // Negative behind the camera, which mirrors the point in x and y, so check the sign of the
    // returned z before using the pixels.
    const float h = half_height_at_unit_distance(*this) * z;
    ndc = {local.x / (h * a), local.y / h};
  }
  const Vec4 r = pixel_rect(screen);
  return {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, local.z};
}

Vec3 Camera::world_to_viewport_point(Vec3 w) const {
  const Vec2 screen = screen_size();
  const Vec3 s = world_to_screen_point(w, screen);
  const Vec4 r = pixel_rect(screen);
  return {r.z > 0 ? (s.x - r.x) / r.z : 0, r.w > 0 ? (s.y - r.y) / r.w : 0, s.z};
}

ViewFrustum::ViewFrustum(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is inside when -w <= x <= w, and likewise for y and z; r3 + r0, for one, states w + x
  // >= 0.
  const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    // Unit normals make the plane equation a true distance, which sphere_visible compares with a
    // radius.
    const float len = glm::length(Vec3(p[i]));
    planes[i] = len > 0 ? p[i] / len : p[i];
  }
}

Camera* Camera::main(const Engine& engine) {
  const RenderSystem* rs = engine.find_system<RenderSystem>();
  if (!rs || rs->cameras().empty()) return nullptr;
  for (Camera* c : rs->cameras())
    if (c->object().compare_tag("ViewCamera")) return c;
  return rs->cameras().front();
}

void Camera::on_enable() {
  if (Engine* e = engine()) e->system<RenderSystem>().add(*this);
}

void Camera::on_disable() {
  // Without an engine or a render system there is no list to leave, and nothing happens.
  if (Engine* e = engine())
    if (auto* rs = e->find_system<RenderSystem>()) rs->remove(*this);
}

}  // namespace engine
