/*
 * Builds clips from samples given up front or by running a maker on first need. Either way made_
 * ends up set, which lets readers skip the once-flag.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/util/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sample_rate, std::vector<float> samples)
    : name_(std::move(name)), sample_rate_(std::clamp(sample_rate, 8000, 192000)), samples_(std::move(samples)), made_(true) {
  for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

AudioClip::AudioClip(std::string name, std::function<AudioClipRef()> make) : name_(std::move(name)), make_(std::move(make)) {
  if (!make_) made_.store(true);  // nothing to make: an empty clip
}

void AudioClip::make_once() const {
  std::call_once(once_, [this] { make_now(); });
}

void AudioClip::make_now() const {
  const AudioClipRef clip = make_();
  // A maker that returns this very clip is refused: reading its samples here would re-enter
  // call_once on the same flag.
  if (clip && clip.get() != this) {
    sample_rate_ = clip->sample_rate();
    samples_ = clip->samples();  // already clamped by its own constructor
  } else {
    log::warning("audio: the clip \"" + name_ + "\" could not be made; it stays silent");
  }
  // Set even when no clip came back, so the maker is not retried; the release store publishes the
  // samples to acquire loads.
  made_.store(true, std::memory_order_release);
}

float AudioClip::peak() const {
  float p = 0;
  for (float s : samples()) p = std::max(p, std::abs(s));
  return p;
}

}  // namespace engine
