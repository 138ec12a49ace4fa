#pragma once
// Pan and zoom of the hub's world-map camera (an orthographic camera looking down at the map).
// It sits on the main camera; the hub enables it while no mission point is selected.
//
// Every frame while enabled:
//   - a press remembers the world point under the pointer (touchStart);
//   - two fingers pinch: the change of their distance × 0.01 zooms (spreading zooms in);
//   - otherwise a held pointer drags: the camera moves so the grabbed point stays under the
//     finger, then is kept inside the map's box, each axis on its own;
//   - last, the scroll wheel zooms.
// Zooming changes the orthographic size by −increment, kept within [zoomOutMin, zoomOutMax].
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace game {

class CameraHandler : public engine::Cloneable<CameraHandler> {
 public:
  engine::Vec3 touchStart{0, 0, 0};  // world point under the pointer when the press began
  float zoomOutMin = 1;               // smallest orthographic size
  float zoomOutMax = 8;               // largest orthographic size

  // A positive increment zooms in.
  void zoom(float increment);

  void step() override;

  // The box the camera may pan in (world units).
  static constexpr engine::Vec3 kPanMin{920, 2850, 1440};
  static constexpr engine::Vec3 kPanMax{1080, 2900, 1520};
};

}  // namespace game
