#pragma once
// What the top of a solid is made of, for the footsteps heard on it. One solid can carry
// several: zones on the ground plane (world x and z) override its own kind where they lie, the
// last one listed winning, so one slab of ground can be streets here and pavement there.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kit {

enum class GroundKind { asphalt, pavement, dirt, wood, metal };
inline constexpr int kGroundKinds = 5;

class GroundSurface : public engine::Cloneable<GroundSurface> {
 public:
  struct Zone {
    engine::Vec2 min;  // [Units: m] world x, z; inclusive
    engine::Vec2 max;
    GroundKind kind = GroundKind::pavement;
  };
  GroundKind kind = GroundKind::pavement;
  std::vector<Zone> zones;

  GroundKind at(engine::Vec3 world) const {
    for (auto it = zones.rbegin(); it != zones.rend(); ++it)
      if (world.x >= it->min.x && world.x <= it->max.x && world.z >= it->min.y && world.z <= it->max.y) return it->kind;
    return kind;
  }
};

}  // namespace kit
