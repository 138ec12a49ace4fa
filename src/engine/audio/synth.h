#pragma once
// A small synthesiser for the game's sound effects: tones with pitch sweeps and vibrato, noise
// through a sweeping low-pass (and optional high-pass) filter, each under an envelope, mixed
// into one buffer, then saturated and normalised. Everything is deterministic: noise comes
// from a seed, so a clip is the same on every run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

inline constexpr int kSampleRate = 44100;

// [Units: Hz] the pitch of a note by its number on the usual keyboard scale (69 is A at 440).
float note_hz(int note);

// Rises linearly over `attack`, holds at full for `hold`, then falls away exponentially with
// the time constant `decay`. The last few milliseconds of every part fade out to avoid clicks.
struct Envelope {
  float attack = 0.002f;  // [Units: s] [Limit: >= 0]
  float hold = 0;         // [Units: s] [Limit: >= 0]
  float decay = 0.1f;     // [Units: s] [Limit: > 0]
  float level(float t) const;
};

enum class Wave { sine, square, saw, triangle };

struct Tone {
  Wave wave = Wave::sine;
  float start_hz = 440;     // [Units: Hz] the pitch glides exponentially from start to end
  float end_hz = 440;
  float start = 0;          // [Units: s] offset in the sound
  float duration = 0.1f;    // [Units: s]
  Envelope envelope{};
  float gain = 0.5f;
  float vibrato_hz = 0;     // [Units: Hz]
  float vibrato_depth = 0;  // fraction of the pitch
  float roughness = 0;      // [Limit: 0..1] random amplitude flutter, for growls
  std::uint32_t seed = 1;
};

struct Noise {
  float start = 0;             // [Units: s]
  float duration = 0.1f;       // [Units: s]
  Envelope envelope{};
  float gain = 0.5f;
  float cutoff_start_hz = 8000;  // [Units: Hz] low-pass cutoff, swept exponentially
  float cutoff_end_hz = 8000;
  float highpass_hz = 0;         // [Units: Hz] 0: none
  std::uint32_t seed = 1;
};

class Sound {
 public:
  explicit Sound(float seconds, int sample_rate = kSampleRate);

  Sound& add(const Tone& t);
  Sound& add(const Noise& n);
  // Soft saturation: tanh(drive × x) / tanh(drive).
  Sound& saturate(float drive);
  Sound& lowpass(float cutoff_hz);
  // Scales so that the loudest sample is `peak`.
  Sound& normalize(float peak = 0.9f);
  // Makes a loop of the first `seconds`: what rings on past them is laid over the start, as it
  // would sound on the second time round, and the rest is cut. Parts must start from silence
  // (as envelopes do) for the seam to be smooth.
  Sound& fold_loop(float seconds);

  const std::vector<float>& samples() const { return samples_; }
  AudioClipRef make(std::string name) const;

 private:
  int rate_;
  std::vector<float> samples_;
};

}  // namespace engine::synth
