/*
 * Turns the recent blows held by HitFeedback into an opacity for each screen edge. step clears
 * alpha_, runs every blow that is still fading through bearing_degrees and edge_toward, and hands
 * the result to the edge graphics.
 */
#include "game/presentation/damage_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/presentation/hit_feedback.h"

namespace game {

// With the eye at the origin looking along +z, a striker at (1, 0, 1) gives atan2(1, 1), which is
// 45° and goes to the right edge.
float bearing_degrees(engine::Vec3 eye, engine::Vec3 forward, engine::Vec3 striker) {
  const engine::Vec2 f{forward.x, forward.z};
  const engine::Vec2 d{striker.x - eye.x, striker.z - eye.z};
  if (glm::dot(f, f) < 1e-12f || glm::dot(d, d) < 1e-12f) return 0;
  // Forward is +z and right is +x, so right of (fx, fz) is (fz, -fx).
  const engine::Vec2 right{f.y, -f.x};
  return glm::degrees(std::atan2(glm::dot(d, right), glm::dot(d, f)));
}

ScreenEdge edge_toward(float bearing) {
  const float a = std::abs(bearing);
  if (a < 45) return ScreenEdge::top;
  if (a > 135) return ScreenEdge::bottom;
  return bearing > 0 ? ScreenEdge::right : ScreenEdge::left;
}

void DamageIndicator::step() {
  engine::Engine* e = engine();
  alpha_.fill(0);
  const engine::Transform* eye = view;
  if (!eye)
    if (const engine::Camera* cam = engine::Camera::main(*e)) eye = &cam->transform();
  const double now = e->time().now();
  const float fade = std::max(fade_seconds, 1e-3f);
  if (eye)
    for (const HitFeedback::Blow& b : e->system<HitFeedback>().blows()) {
      const float age = static_cast<float>(now - b.at);
      if (age < 0 || age >= fade) continue;
      // The fade is linear: with the default settings, a blow 0.25 s old gives 0.85 × 0.75, about
      // 0.64.
      const float a = peak_alpha * (1 - age / fade);
      float& edge = alpha_[static_cast<std::size_t>(edge_toward(bearing_degrees(eye->position(), eye->forward(), b.from)))];
      // Blows on one side do not add up; the strongest sets the edge.
      edge = std::max(edge, a);
    }
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (edges[i]) edges[i]->set_alpha(alpha_[i]);
}

void DamageIndicator::remap_refs(engine::RefRemap& r) {
  r(view);
  for (auto*& g : edges) r(g);
}

}  // namespace game
