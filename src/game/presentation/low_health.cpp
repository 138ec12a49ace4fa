/*
 * Runs the low-health warning: a heartbeat that quickens as health falls and a screen-edge glow
 * that swells with each beat. step works out whether the warning is on, times the beats, then
 * eases strength_ and scales it by the beat's pulse to get the glow's alpha.
 */
#include "game/presentation/low_health.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "kit/vitals.h"

namespace game {

namespace {

constexpr float kBeatDecay = 0.18f;  // [Units: s] a beat's swell of the edges dies away this fast

}  // namespace

bool is_low_health(int health, int threshold) { return health > 0 && health <= threshold; }

void LowHealth::start() {
  if (!vitals) vitals = engine()->find_component<kit::PlayerVitals>();
}

void LowHealth::beat() {
  since_beat_ = 0;
  ++beats_;
  if (audio && heartbeat) audio->play_one_shot(heartbeat);
  for (auto& f : on_beat) f();
}

void LowHealth::step() {
  const float dt = engine()->time().delta();
  const bool was = active_;
  active_ = vitals && !vitals->is_dead() && is_low_health(vitals->health, threshold);
  if (active_) {
    // Quicker the nearer the end: the slow pace at the threshold, the fast one at 1 point.
    const float nearness = threshold > 1 ? static_cast<float>(threshold - vitals->health) / static_cast<float>(threshold - 1) : 1;
    // With a threshold of 30, health 30 gives nearness 0 and slow_beat; health 1 gives 29/29 and
    // fast_beat.
    const float period = std::lerp(slow_beat, fast_beat, std::clamp(nearness, 0.0f, 1.0f));
    since_beat_ += dt;
    // The first low frame beats at once instead of waiting out a period.
    if (!was || since_beat_ >= period) beat();
  }
  const float target = active_ ? 1.0f : 0.0f;
  strength_ += (target - strength_) * std::clamp(fade_rate * dt, 0.0f, 1.0f);
  // The easing can approach zero without reaching it, so the tail is cut off here.
  if (!active_ && strength_ < 0.01f) strength_ = 0;
  const float pulse = active_ ? std::exp(-since_beat_ / kBeatDecay) : 0;
  alpha_ = strength_ * (rest_alpha + (beat_alpha - rest_alpha) * pulse);
  if (vignette) vignette->set_alpha(alpha_);
}

void LowHealth::remap_refs(engine::RefRemap& r) {
  r(vitals);
  r(vignette);
  r(audio);
}

}  // namespace game
