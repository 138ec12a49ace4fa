#pragma once
// A sound held in memory: mono samples in [−1, 1] at a sample rate. Clips are shared and never
// edited once made; the mixer reads them as they are (faster or slower for a pitch).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Samples outside [−1, 1] are clamped and non-numbers become silence.
  AudioClip(std::string name, int sample_rate, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int sample_rate() const { return sample_rate_; }  // [Units: samples/s]
  const std::vector<float>& samples() const { return samples_; }
  double length() const { return static_cast<double>(samples_.size()) / sample_rate_; }  // [Units: s]
  float peak() const;  // the largest absolute sample

 private:
  std::string name_;
  int sample_rate_;
  std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
