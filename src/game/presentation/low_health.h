#pragma once
// The low-health state: while the player lives with `threshold` health or less, the edges of
// the screen darken and pulse with a heartbeat, which quickens as health runs out, and each
// beat is heard. Above the threshold (or once dead) the edges clear and the heart falls silent.
//
// The darkening is one picture over the whole screen, clear in the middle; its alpha is set
// here every frame. Each beat plays `heartbeat` on `audio` and calls `on_beat`, so a sound of
// another making can be hung on the beat.
#include <functional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {
class AudioSource;
}
namespace engine::ui {
class Graphic;
}
namespace kit {
class PlayerVitals;
}

namespace game {

// Whether `health` puts a living player in the low-health state.
bool is_low_health(int health, int threshold);

class LowHealth : public engine::Cloneable<LowHealth> {
 public:
  kit::PlayerVitals* vitals = nullptr;        // the player's; looked up when not set
  engine::ui::Graphic* vignette = nullptr;    // the darkened edges
  engine::AudioSource* audio = nullptr;       // plays the heartbeat (none: silent)
  engine::AudioClipRef heartbeat;
  std::vector<std::function<void()>> on_beat;
  int threshold = 30;               // [Limit: 1..99] health points, inclusive
  float slow_beat = 1.1f;           // [Units: s] between beats at the threshold
  float fast_beat = 0.55f;          // [Units: s] between beats at 1 health
  float rest_alpha = 0.7f;          // [Limit: 0..1] the edges between beats
  float beat_alpha = 1;              // [Limit: 0..1] the edges at a beat
  float fade_rate = 3;              // [Units: 1/s] how fast the state comes and goes

  bool active() const { return active_; }
  float vignette_alpha() const { return alpha_; }
  int beats() const { return beats_; }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void beat();
  bool active_ = false;
  float alpha_ = 0;
  float strength_ = 0;    // [Limit: 0..1] how far the state has come in
  float since_beat_ = 0;  // [Units: s, game time] a paused game's heart is still
  int beats_ = 0;
};

}  // namespace game
