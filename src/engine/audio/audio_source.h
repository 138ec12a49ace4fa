#pragma once
// A sound emitter on an object. play() runs its clip as the source's main voice (restarting it
// if it was playing); play_one_shot() starts another voice on top of whatever the source is
// playing, so rapid shots overlap instead of cutting each other off. A source that is disabled
// or whose object goes inactive stops all its voices.
//
// Placement: with spatial_blend 0 the sound is the same everywhere; towards 1 it fades with the
// distance to the listener (full up to min_distance, silent at max_distance) and pans to the
// side it comes from.
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

// Which of the player's volumes a source follows.
enum class SoundGroup { effects, music };

class AudioSource final : public Cloneable<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);

  AudioClipRef clip;
  float volume = 1;           // [Limit: 0..1]
  float pitch = 1;            // [Limit: 0.25..4] playback speed
  bool loop = false;
  bool play_on_awake = false;  // play `clip` each time the source becomes enabled
  bool mute = false;
  SoundGroup group = SoundGroup::effects;
  float spatial_blend = 0;    // [Limit: 0..1]
  float min_distance = 1;     // [Units: m] [Limit: > 0]
  float max_distance = 50;    // [Units: m] [Limit: > min_distance]

  void play();
  void stop();                // every voice of this source
  bool is_playing() const;    // the main voice
  // [Limit: volume_scale 0..1] A null clip is ignored with a warning.
  void play_one_shot(const AudioClipRef& one_shot, float volume_scale = 1);
  // Voices of this source still playing (main and one-shots).
  int voice_count() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class AudioSystem;
  AudioSystem* system() const;
  VoiceId main_ = 0;
  std::vector<VoiceId> one_shots_;
};

}  // namespace engine
