#pragma once
// Lights. The renderer uses the brightest enabled directional light as the sun (it shines along
// its object's forward axis) and up to four point lights (muzzle flashes, lamps).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class LightType { directional, point };

class Light : public Cloneable<Light> {
 public:
  LightType type = LightType::directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;  // [Limit: >= 0]
  float range = 10;     // [Units: m] [Limit: > 0] point lights fade to nothing at this distance

  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine
