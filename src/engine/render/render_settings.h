#pragma once
// A scene's ambient light and distance fog. Put one on any object of the scene; the renderer
// uses the first it finds in the running scene, and these defaults when there is none.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class FogMode {
  linear,       // no fog before fog_start, full fog at fog_end
  exponential,  // 1 − e^(−density × distance)
  exponential_squared,
};

class RenderSettings : public Cloneable<RenderSettings> {
 public:
  Color ambient_light = Color::from_bytes(96, 102, 116);  // added to every lit surface
  bool fog = false;
  Color fog_color = Color::from_bytes(128, 137, 148);
  FogMode fog_mode = FogMode::linear;
  float fog_start = 10;          // [Units: m] [Limit: >= 0]
  float fog_end = 80;            // [Units: m] [Limit: > fog_start]
  float fog_density = 0.02f;     // [Units: 1/m] [Limit: >= 0] the exponential modes

  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine
