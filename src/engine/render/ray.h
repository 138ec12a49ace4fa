#pragma once
// A half-line in world space: where a screen point looks, where a shot goes.
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 point_at(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
