/*
 * Builds a clip by adding parts into one float buffer: each add() renders a tone or filtered noise
 * sample by sample and sums it over what is already there, clipped to the buffer's length. The
 * calls that follow rework the whole buffer in place, so their order matters: normalize() after
 * saturate() sets the final peak, while the reverse changes how hard the curve is driven. Nothing
 * limits the sum while parts are being mixed.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kEdgeFade = 0.004f;  // [Units: s]

// A tiny generator of its own, so that clips do not depend on the game's random source.
struct Xorshift {
  std::uint32_t s;
  // A zero state would stay zero through every shift and xor, so a zero seed is replaced.
  explicit Xorshift(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
  float next() {  // [−1, 1]
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

float wave_at(Wave w, float phase) {  // phase in [0, 1)
  switch (w) {
    case Wave::sine: return std::sin(phase * kTwoPi);
    case Wave::square: return phase < 0.5f ? 0.8f : -0.8f;
    case Wave::saw: return 2 * phase - 1;
    case Wave::triangle: return 4 * std::abs(phase - 0.5f) - 1;
  }
  return 0;
}

// Equal steps of f multiply the pitch by equal ratios: from 400 to 100 Hz, f = 0.5 gives 200 Hz.
// The 1 Hz floor keeps the ratio finite.
float glide(float from, float to, float f) {
  from = std::max(from, 1.0f);
  to = std::max(to, 1.0f);
  return from * std::pow(to / from, f);
}

// Turns a cutoff into the share of the remaining gap a filter closes per sample: 1000 Hz at a rate
// of 44100 gives about 0.13.
float one_pole(float cutoff_hz, int rate) {
  return 1 - std::exp(-kTwoPi * std::clamp(cutoff_hz, 10.0f, rate * 0.45f) / static_cast<float>(rate));
}

float edge_fade(float t, float duration) {
  return std::clamp(std::min(t, duration - t) / kEdgeFade, 0.0f, 1.0f);
}

}  // namespace

float Envelope::level(float t) const {
  if (t < 0) return 0;
  // With an attack of 0 this test fails for any t that gets here, so the division never meets a
  // zero.
  if (t < attack) return t / attack;
  t -= attack;
  if (t < hold) return 1;
  return std::exp(-(t - hold) / std::max(decay, 1e-4f));
}

Sound::Sound(float seconds, int sample_rate)
    : rate_(sample_rate), samples_(static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(sample_rate))) {}

Sound& Sound::add(const Tone& t) {
  Xorshift rng(t.seed);
  const auto first = static_cast<std::size_t>(std::max(0.0f, t.start) * static_cast<float>(rate_));
  const auto count = static_cast<std::size_t>(std::max(0.0f, t.duration) * static_cast<float>(rate_));
  float phase = 0, flutter = 1, flutter_target = 1;
  const int flutter_period = rate_ / 40;  // a new flutter level 40 times a second
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(rate_);
    float hz = glide(t.start_hz, t.end_hz, time / t.duration);
    if (t.vibrato_depth > 0) hz *= 1 + t.vibrato_depth * std::sin(kTwoPi * t.vibrato_hz * time);
    // Phase is summed from the current pitch rather than computed as hz × time, so glides and
    // vibrato bend the wave without jumps.
    phase += hz / static_cast<float>(rate_);
    phase -= std::floor(phase);
    if (t.roughness > 0) {
      // The random value in −1..1 becomes a target between 1 − roughness and 1; the 1% step per
      // sample below smooths the change.
      if (i % static_cast<std::size_t>(flutter_period) == 0) flutter_target = 1 - t.roughness * (0.5f + 0.5f * rng.next());
      flutter += (flutter_target - flutter) * 0.01f;
    }
    samples_[first + i] += wave_at(t.wave, phase) * t.gain * t.envelope.level(time) * flutter * edge_fade(time, t.duration);
  }
  return *this;
}

Sound& Sound::add(const Noise& n) {
  Xorshift rng(n.seed);
  const auto first = static_cast<std::size_t>(std::max(0.0f, n.start) * static_cast<float>(rate_));
  const auto count = static_cast<std::size_t>(std::max(0.0f, n.duration) * static_cast<float>(rate_));
  float lp1 = 0, lp2 = 0, hp = 0;
  const float hp_a = n.highpass_hz > 0 ? one_pole(n.highpass_hz, rate_) : 0;
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(rate_);
    const float a = one_pole(glide(n.cutoff_start_hz, n.cutoff_end_hz, time / n.duration), rate_);
    // Two poles make the sweep audible; one alone sounds like a volume change.
    lp1 += (rng.next() - lp1) * a;
    lp2 += (lp1 - lp2) * a;
    float x = lp2;
    if (hp_a > 0) {
      // hp follows the slow part of x, so subtracting it leaves what lies above the high-pass
      // cutoff.
      hp += (x - hp) * hp_a;
      x -= hp;
    }
    samples_[first + i] += x * n.gain * n.envelope.level(time) * edge_fade(time, n.duration);
  }
  return *this;
}

Sound& Sound::saturate(float drive) {
  if (drive <= 0) return *this;
  const float norm = std::tanh(drive);
  for (float& s : samples_) s = std::tanh(drive * s) / norm;
  return *this;
}

Sound& Sound::lowpass(float cutoff_hz) {
  const float a = one_pole(cutoff_hz, rate_);
  float y = 0;
  for (float& s : samples_) s = y += (s - y) * a;
  return *this;
}

Sound& Sound::normalize(float peak) {
  float m = 0;
  for (float s : samples_) m = std::max(m, std::abs(s));
  // A silent buffer is left as it is, since there is no peak to divide by.
  if (m > 1e-6f)
    for (float& s : samples_) s *= peak / m;
  return *this;
}

Sound& Sound::fold_loop(float seconds) {
  const auto n = static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate_));
  if (n == 0 || n >= samples_.size()) return *this;
  // Reads start at n and writes land below it, so no folded value is read again. With n = 4 and 6
  // samples, samples 4 and 5 are added to 0 and 1.
  for (std::size_t i = n; i < samples_.size(); ++i) samples_[i % n] += samples_[i];
  samples_.resize(n);
  return *this;
}

float note_hz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

AudioClipRef Sound::make(std::string name) const { return std::make_shared<AudioClip>(std::move(name), rate_, samples_); }

}  // namespace engine::synth
