#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, int sample_rate, std::vector<float> samples)
    : name_(std::move(name)), sample_rate_(std::clamp(sample_rate, 8000, 192000)), samples_(std::move(samples)) {
  for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

float AudioClip::peak() const {
  float p = 0;
  for (float s : samples_) p = std::max(p, std::abs(s));
  return p;
}

}  // namespace engine
