#pragma once
// The sound device seen by the audio system: voices that play a clip once or in a loop at a
// volume, a stereo pan and a muffling. The engine's own mixer (mixer.h) renders them, fed to the
// SDL device by engine/platform; tests and headless runs use NullAudioBackend, which plays
// nothing and records what was asked.
#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;  // 0: no voice

struct VoiceParams {
  float volume = 1;  // [Limit: 0..1] before the master volume
  float pan = 0;     // [Limit: −1..1] −1 left, 1 right
  float muffle = 0;  // [Limit: 0..1] 0 clear; towards 1 the high end fades, as far off
  float pitch = 1;   // [Limit: 0.25..4] playback speed
  bool loop = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice; 0 when it cannot (no free voice, an empty clip).
  virtual VoiceId play(const AudioClipRef& clip, const VoiceParams& params) = 0;
  // Volume, pan and muffling of a playing voice (pitch and loop are fixed at the start).
  virtual void update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual bool is_playing(VoiceId voice) const = 0;
  // [Limit: 0..1] scales every voice; 0 is silence.
  virtual void set_master_volume(float volume) = 0;
  // Real seconds since the previous call, once a frame.
  virtual void advance(double /*seconds*/) {}
};

}  // namespace engine
