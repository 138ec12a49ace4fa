/*
 * Turns a source's settings into voices of the audio system and remembers their ids: one main
 * voice, replaced by each play(), and a list of one-shots that overlap. The ids are only handles;
 * whether a voice still sounds is asked of the system each time. Enabling may start the main
 * voice, and disabling stops them all.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"

namespace engine {

// Settings only: a copy starts silent.
AudioSource::AudioSource(const AudioSource& o)
    : Cloneable(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      play_on_awake(o.play_on_awake),
      mute(o.mute),
      group(o.group),
      spatial_blend(o.spatial_blend),
      min_distance(o.min_distance),
      max_distance(o.max_distance) {}

AudioSystem* AudioSource::system() const {
  Engine* e = engine();
  return e ? &e->system<AudioSystem>() : nullptr;
}

void AudioSource::play() {
  AudioSystem* a = system();
  if (!a || !is_active_and_enabled()) {
    log::warning("AudioSource on \"" + object().name + "\" cannot play while it is disabled or inactive");
    return;
  }
  // Stopping comes first because main_ is about to be overwritten, and the old voice could no
  // longer be reached through it. An id of 0 is ignored by stop_voice().
  a->stop_voice(main_);
  main_ = clip ? a->start_voice(*this, clip, 1, loop) : 0;
}

void AudioSource::stop() {
  AudioSystem* a = engine() ? engine()->find_system<AudioSystem>() : nullptr;
  if (a) {
    a->stop_voice(main_);
    for (VoiceId v : one_shots_) a->stop_voice(v);
  }
  // The ids are dropped even when there is no audio system, so a later query finds nothing
  // playing.
  main_ = 0;
  one_shots_.clear();
}

bool AudioSource::is_playing() const {
  const AudioSystem* a = engine() ? engine()->find_system<AudioSystem>() : nullptr;
  return a && a->voice_playing(main_);
}

void AudioSource::play_one_shot(const AudioClipRef& one_shot, float volume_scale) {
  if (!one_shot) {
    log::warning("AudioSource on \"" + object().name + "\" was asked to play no clip");
    return;
  }
  AudioSystem* a = system();
  if (!a || !is_active_and_enabled()) {
    log::warning("AudioSource on \"" + object().name + "\" cannot play while it is disabled or inactive");
    return;
  }
  // Ids of finished one-shots are cleared out here, which keeps the list from growing with every
  // shot fired.
  std::erase_if(one_shots_, [&](VoiceId v) { return !a->voice_playing(v); });
  if (const VoiceId v = a->start_voice(*this, one_shot, volume_scale, false)) one_shots_.push_back(v);
}

int AudioSource::voice_count() const {
  const AudioSystem* a = engine() ? engine()->find_system<AudioSystem>() : nullptr;
  if (!a) return 0;
  int n = a->voice_playing(main_) ? 1 : 0;
  for (VoiceId v : one_shots_) n += a->voice_playing(v) ? 1 : 0;
  return n;
}

void AudioSource::on_enable() {
  if (play_on_awake && clip) play();
}

void AudioSource::on_disable() { stop(); }

// The system's voice records hold a raw pointer to this source, so they must go before the source
// does.
void AudioSource::on_destroy() {
  if (Engine* e = engine())
    if (auto* a = e->find_system<AudioSystem>()) a->forget_source(*this);
}

}  // namespace engine
