#pragma once
// A camera: what part of the world is drawn, from where, into which part of the screen.
//
// Screen points are pixels with the origin at the bottom-left corner, x right and y up (like
// the input system and the interface). A screen point's z is a distance in metres in front of
// the camera, along its forward axis. The camera looks along its object's forward (+z) with +x
// to the right and +y up; the conversions below are plain math on engine.screen(), so they work
// headless too.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"

namespace engine {

class Engine;

enum class ClearFlags {
  solid_color,  // clear colour and depth
  depth_only,   // draw over what earlier cameras drew
  nothing,
};

// A part of the screen as fractions of its size; (0, 0) is the bottom-left corner.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
};

// The six planes of a clip-space frustum, pointing inward.
struct ViewFrustum {
  Vec4 planes[6];
  explicit ViewFrustum(const Mat4& view_projection);
  bool sphere_visible(Vec3 centre, float radius) const {
    for (const Vec4& pl : planes)
      if (glm::dot(Vec3(pl), centre) + pl.w < -radius) return false;
    return true;
  }
};

class Camera : public Cloneable<Camera> {
 public:
  float field_of_view = 60;       // [Units: degrees] [Limit: 1..179] vertical
  float near_clip = 0.3f;         // [Units: m] [Limit: > 0]
  float far_clip = 1000;          // [Units: m] [Limit: > near_clip]
  bool orthographic = false;
  float orthographic_size = 5;    // [Units: m] [Limit: > 0] half the height of the view
  ClearFlags clear_flags = ClearFlags::solid_color;
  Color background = Color::from_bytes(49, 58, 71);
  float depth = 0;                // cameras draw in rising depth order; later ones draw on top
  ViewportRect rect;
  std::uint32_t culling_mask = 0xffffffffu;  // bit n set: objects on layer n are drawn

  // --- matrices (OpenGL clip space) ---
  Mat4 view_matrix() const;                       // world → eye space (looking down −z)
  Mat4 projection_matrix(float aspect) const;     // aspect = width / height of the viewport
  Mat4 view_projection(Vec2 screen_size) const;
  float aspect(Vec2 screen_size) const;
  // The viewport in screen pixels: x, y (bottom-left), width, height.
  Vec4 pixel_rect(Vec2 screen_size) const;

  // --- conversions; the forms without a size use engine.screen() (1280 × 720 outside a scene) ---
  Ray screen_point_to_ray(Vec2 screen_px) const;
  Ray screen_point_to_ray(Vec2 screen_px, Vec2 screen_size) const;
  // z of the point: distance in front of the camera. Returns the world point there.
  Vec3 screen_to_world_point(Vec3 screen_px_and_depth) const;
  Vec3 screen_to_world_point(Vec3 screen_px_and_depth, Vec2 screen_size) const;
  // Returns pixels and, as z, the distance in front of the camera (negative: behind it).
  Vec3 world_to_screen_point(Vec3 world) const;
  Vec3 world_to_screen_point(Vec3 world, Vec2 screen_size) const;
  // The same with viewport fractions (0..1 across this camera's rectangle) instead of pixels.
  Ray viewport_point_to_ray(Vec2 viewport_point) const;
  Vec3 world_to_viewport_point(Vec3 world) const;

  Vec2 screen_size() const;

  // The camera the game looks through: the first enabled camera tagged "ViewCamera" on an
  // active object, else the first enabled camera; null when there is none.
  static Camera* main(const Engine& engine);

  void on_enable() override;
  void on_disable() override;

 private:
  friend class RenderSystem;
  // Eye-space point (x right, y up, z forward) for viewport fractions at a distance.
  Vec3 eye_point(Vec2 viewport_point, float distance, float aspect) const;
};

}  // namespace engine
