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
  // Ambient light comes from two sides: the sky's on surfaces facing up, the ground's on those
  // facing down, blended between, so a side in shade still shows its shape.
  Color ambient_light = Color::from_bytes(96, 102, 116);
  Color ground_light = Color::from_bytes(67, 71, 81);
  bool fog = false;
  Color fog_color = Color::from_bytes(128, 137, 148);
  FogMode fog_mode = FogMode::linear;
  float fog_start = 10;          // [Units: m] [Limit: >= 0]
  float fog_end = 80;            // [Units: m] [Limit: > fog_start]
  float fog_density = 0.02f;     // [Units: 1/m] [Limit: >= 0] the exponential modes

  // The sun's shadows, over this far of the main camera's view.
  bool shadows = true;
  float shadow_distance = 45;    // [Units: m] [Limit: 5..200]
  float shadow_strength = 0.85f; // [Limit: 0..1] 1: a shadow takes all of the sun

  // A gradient sky behind the world, from `sky_horizon` (best the fog colour, so the far streets
  // melt into it) to `sky_top`, with the sun (or moon) as a disc where the directional light
  // comes from. Off: cameras clear to their background colour.
  bool sky = false;
  Color sky_top = Color::from_bytes(74, 118, 178);
  Color sky_horizon = Color::from_bytes(176, 190, 204);
  Color sun_disc = Color::from_bytes(255, 246, 220);  // black: no disc
  float sun_size = 1.2f;         // [Units: degrees] [Limit: 0..20] radius of the disc
  float stars = 0;               // [Limit: 0..1] stars on a night sky

  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine
