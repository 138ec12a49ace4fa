#pragma once
// Vectors, rotations and colours, passed by value everywhere.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A colour with components in [0, 1], as stored in save files and material properties.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color from_bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  friend bool operator==(const Color&, const Color&) = default;
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

inline Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Moves `value` toward `target` by the fraction t (clamped to [0, 1]).
inline float approach(float value, float target, float t) { return value + (target - value) * clamp01(t); }

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw) as a level designer expects.
Quat euler_degrees(Vec3 degrees);
Vec3 to_euler_degrees(Quat q);

}  // namespace engine
