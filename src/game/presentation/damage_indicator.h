#pragma once
// The red edge of the screen toward the zombie that struck the player. Each blow lights the
// edge on the striker's side of the view (ahead the top edge, behind the bottom one) and fades
// over `fade_seconds`; the side is worked out again every frame from where the striker stood,
// so turning toward it carries the red round to the top. Several strikers light their edges
// at once.
//
// The striker's bearing is measured in the ground plane from the view's heading, positive to
// the right: ahead within 45°, right from 45° to 135°, left likewise, behind beyond 135°. A
// bearing of exactly 45° or 135° belongs to the side edge.
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Graphic;
}

namespace game {

enum class ScreenEdge { top, right, bottom, left };

// [Units: degrees] The striker's bearing from the view at `eye` looking along `forward`, in the
// ground plane, -180..180, positive to the right. A striker straight above or below is ahead.
float bearing_degrees(engine::Vec3 eye, engine::Vec3 forward, engine::Vec3 striker);
ScreenEdge edge_toward(float bearing_degrees);

class DamageIndicator : public engine::Cloneable<DamageIndicator> {
 public:
  // The red glow along each edge, by ScreenEdge; their alpha is the indicator's.
  std::array<engine::ui::Graphic*, 4> edges{};
  engine::Transform* view = nullptr;  // the main camera's when not set
  float fade_seconds = 1;             // [Units: s, game time] [Limit: > 0]
  float peak_alpha = 0.85f;           // [Limit: 0..1] at the blow

  // This frame's alpha of an edge, 0..peak_alpha.
  float edge_alpha(ScreenEdge e) const { return alpha_[static_cast<std::size_t>(e)]; }

  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  std::array<float, 4> alpha_{};
};

}  // namespace game
