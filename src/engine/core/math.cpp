/*
 * Converts between degree angles and quaternions, both ways in y * x * z order.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine {

Quat euler_degrees(Vec3 d) {
  const Vec3 r = glm::radians(d);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;
}

Vec3 to_euler_degrees(Quat q) {
  // Inverse of y * x * z.
  const Mat4 m = glm::mat4_cast(q);
  float x, y, z;
  const float sx = -m[2][1];
  // Near 90 degrees of pitch, yaw and roll turn about the same axis, so roll becomes 0 and yaw
  // takes the whole turn.
  if (std::fabs(sx) < 0.9999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 deg = glm::degrees(Vec3{x, y, z});
  for (int i = 0; i < 3; ++i) {
    // Brings -90 to 270.
    if (deg[i] < 0) deg[i] += 360.0f;
  }
  return deg;
}

}  // namespace engine
