#pragma once
// A backend without a device: voices last as long as their clip would play (looping ones until
// stopped), measured by the real time the audio system reports, and every play is recorded.
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  struct Play {
    std::string clip;
    VoiceId voice = 0;
    VoiceParams params;
    float master = 1;  // the master volume when it started
    double at = 0;     // [Units: s] backend time when it started
    bool audible() const { return params.volume * master > 0; }
  };

  VoiceId play(const AudioClipRef& clip, const VoiceParams& params) override;
  void update(VoiceId voice, const VoiceParams& params) override;
  void stop(VoiceId voice) override;
  bool is_playing(VoiceId voice) const override;
  void set_master_volume(float volume) override { master_ = volume; }
  void advance(double seconds) override;

  const std::vector<Play>& plays() const { return plays_; }
  void clear_plays() { plays_.clear(); }
  int playing_count() const { return static_cast<int>(voices_.size()); }
  float master_volume() const { return master_; }
  // The parameters a playing voice has now (null when it is not playing).
  const VoiceParams* voice_params(VoiceId voice) const;

 private:
  struct Voice {
    VoiceId id;
    double remaining;  // [Units: s]
    VoiceParams params;
  };
  std::vector<Play> plays_;
  std::vector<Voice> voices_;  // in the order of their ids
  VoiceId next_ = 1;
  float master_ = 1;
  double now_ = 0;
};

}  // namespace engine
