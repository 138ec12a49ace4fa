#pragma once
// A sound held in memory: mono samples in [−1, 1] at a sample rate. Clips are shared and never
// edited once made; the mixer reads them as they are (faster or slower for a pitch).
//
// A clip may also be made on first need: it holds its name and a maker, and the first call to
// anything but name() runs the maker once (another thread asking meanwhile waits for it), so a
// scene can hand out its sounds without paying for them while it sets up.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Samples outside [−1, 1] are clamped and non-numbers become silence.
  AudioClip(std::string name, int sample_rate, std::vector<float> samples);
  // Made from what `make` returns, the first time it is needed; a maker that returns nothing
  // gives a silent, empty clip.
  AudioClip(std::string name, std::function<AudioClipRef()> make);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sample_rate() const {  // [Units: samples/s]
    made();
    return sample_rate_;
  }
  const std::vector<float>& samples() const {
    made();
    return samples_;
  }
  double length() const { return static_cast<double>(samples().size()) / sample_rate(); }  // [Units: s]
  float peak() const;  // the largest absolute sample
  bool is_made() const { return made_.load(std::memory_order_acquire); }  // always, for a clip given its samples

 private:
  void made() const {
    if (!made_.load(std::memory_order_acquire)) make_once();
  }
  void make_once() const;
  void make_now() const;

  std::string name_;
  mutable int sample_rate_ = 44100;
  mutable std::vector<float> samples_;
  std::function<AudioClipRef()> make_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> made_{false};
};

}  // namespace engine
