#pragma once
// Sound for the whole app: the backend (the engine's mixer on the SDL device in the game, the
// null one headless), the listener's master volume, and the voices that sources have started.
// The master volume belongs to the app, not to a scene: it holds across scene changes until
// set again.
//
// Every frame (draw stage) it moves placed voices with their sources and the listener, forgets
// voices that have finished, and tells the backend how much real time went by.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {

class AudioListener;
class AudioSource;
class NullAudioBackend;

class AudioSystem : public System {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  void draw_stage() override;

  // Replaces the backend (voices of the old one are stopped). Null puts a null backend back.
  void set_backend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }
  // The null backend when it is the one in use (tests read its record), else null.
  NullAudioBackend* null_backend();

  // [Limit: 0..1] 0 mutes everything; values outside are clamped.
  void set_master_volume(float volume);
  float master_volume() const { return master_; }
  // Silences the device without touching the player's master volume (the app went to the
  // background or lost focus); false gives the master volume back.
  void set_suspended(bool suspended);
  bool suspended() const { return suspended_; }
  // The player's volume of a group of sounds, on top of the master volume and each source's
  // own; playing voices follow a change at once. [Limit: 0..1] values outside are clamped.
  void set_group_volume(SoundGroup group, float volume);
  float group_volume(SoundGroup group) const { return groups_[group == SoundGroup::music ? 1 : 0]; }

  // The first enabled listener on an active object, or null (sounds then play unplaced).
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

  // --- used by AudioSource ---
  VoiceId start_voice(AudioSource& source, const AudioClipRef& clip, float volume_scale, bool loop);
  void stop_voice(VoiceId voice);
  bool voice_playing(VoiceId voice) const { return voice != 0 && backend_->is_playing(voice); }
  void add(AudioListener& l);
  void remove(AudioListener& l);
  void forget_source(AudioSource& s);

 private:
  struct Voice {
    VoiceId id;
    AudioSource* source;
    float volume_scale;
  };
  VoiceParams params_for(const AudioSource& source, float volume_scale, bool loop) const;

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  float master_ = 1;
  bool suspended_ = false;
  float groups_[2] = {1, 1};  // effects, music
  std::vector<AudioListener*> listeners_;
  std::vector<Voice> voices_;
};

}  // namespace engine
