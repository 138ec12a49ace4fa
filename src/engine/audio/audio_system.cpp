/*
 * Tracks the voices that sources start and keeps the backend's volume, pan and muffling in line
 * with them. A voice's parameters are computed from its source, its own volume scale, its group's
 * volume and the first listener, both at the start and on later updates. Each record points at its
 * source without owning it, so a source must be forgotten before it dies. There is always a
 * backend, the null one if no other is given.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/scene_object.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  for (const Voice& v : voices_) backend_->stop(v.id);
}

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
  // Voice ids mean something only to the backend that issued them, so the voices are stopped and
  // their records cleared before the swap.
  for (const Voice& v : voices_) backend_->stop(v.id);
  voices_.clear();
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  backend_->set_master_volume(suspended_ ? 0.0f : master_);
}

NullAudioBackend* AudioSystem::null_backend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void AudioSystem::set_master_volume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  // While suspended the device stays at 0 and only master_ changes; the new volume is heard once
  // the suspension ends.
  backend_->set_master_volume(suspended_ ? 0.0f : master_);
}

void AudioSystem::set_suspended(bool suspended) {
  suspended_ = suspended;
  backend_->set_master_volume(suspended_ ? 0.0f : master_);
}

void AudioSystem::add(AudioListener& l) {
  if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}
void AudioSystem::remove(AudioListener& l) { std::erase(listeners_, &l); }

void AudioSystem::forget_source(AudioSource& s) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source == &s; });
}

VoiceParams AudioSystem::params_for(const AudioSource& s, float volume_scale, bool loop) const {
  VoiceParams p;
  p.loop = loop;
  p.pitch = std::clamp(s.pitch, 0.25f, 4.0f);
  p.volume = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * std::clamp(volume_scale, 0.0f, 1.0f) * group_volume(s.group);
  const float blend = std::clamp(s.spatial_blend, 0.0f, 1.0f);
  const AudioListener* l = listener();
  if (blend <= 0 || !l) return p;

  const Vec3 to_source = s.transform().position() - l->transform().position();
  const float d = glm::length(to_source);
  // These floors keep near above zero and far beyond near, so the divisions below stay finite even
  // with odd distances set on the source.
  const float near = std::max(s.min_distance, 1e-3f);
  const float far = std::max(s.max_distance, near * 1.001f);
  // Inverse-distance falloff, shifted so that it reaches silence exactly at max_distance.
  float attenuation = 1;
  if (d >= far) {
    attenuation = 0;
  } else if (d > near) {
    // With near 1, far 50 and d 2 this gives (0.5 - 0.02) / 0.98, about 0.49. At d = near it is 1,
    // so the curve joins the full-volume zone without a jump.
    attenuation = (near / d - near / far) / (1 - near / far);
  }
  // Blend moves between unplaced and placed loudness: an attenuation of 0.49 at blend 0.5 scales
  // the volume by 0.745.
  p.volume *= 1 + (attenuation - 1) * blend;
  // Far sounds lose their high end first, which tells distance as much as loudness does.
  if (d > near) p.muffle = std::clamp((d - near) / (far - near), 0.0f, 1.0f) * blend;
  // The pan is the sideways part of the unit direction to the source: 1 straight to the right, 0
  // ahead or behind. A source on top of the listener has no direction, and skipping it avoids a
  // division by zero.
  if (d > 1e-4f) p.pan = std::clamp(glm::dot(to_source / d, l->transform().right()), -1.0f, 1.0f) * blend;
  return p;
}

VoiceId AudioSystem::start_voice(AudioSource& source, const AudioClipRef& clip, float volume_scale, bool loop) {
  const VoiceId id = backend_->play(clip, params_for(source, volume_scale, loop));
  // A refused voice (id 0) gets no record, so every entry in the list names a voice the backend
  // accepted.
  if (id != 0) voices_.push_back({id, &source, volume_scale});
  return id;
}

void AudioSystem::stop_voice(VoiceId voice) {
  if (voice == 0) return;
  backend_->stop(voice);
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void AudioSystem::set_group_volume(SoundGroup group, float volume) {
  float& v = groups_[group == SoundGroup::music ? 1 : 0];
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (v == volume) return;
  v = volume;
  // The loop argument is just a filler here, as update() leaves a playing voice's loop and pitch
  // alone.
  for (const Voice& voice : voices_)
    if (voice.source->group == group) backend_->update(voice.id, params_for(*voice.source, voice.volume_scale, false));
}

void AudioSystem::draw_stage() {
  // Time advances first, so voices that the backend reports finished afterwards are dropped before
  // any update is sent for them.
  backend_->advance(engine_.time().unscaled_delta());
  std::erase_if(voices_, [&](const Voice& v) { return !backend_->is_playing(v.id); });
  for (const Voice& v : voices_)
    if (v.source->spatial_blend > 0 || v.source->mute)
      backend_->update(v.id, params_for(*v.source, v.volume_scale, false));
}

// ---------------------------------------------------------------------------------------------

void AudioListener::set_volume(Engine& engine, float volume) { engine.system<AudioSystem>().set_master_volume(volume); }

float AudioListener::volume(const Engine& engine) {
  const AudioSystem* a = engine.find_system<AudioSystem>();
  return a ? a->master_volume() : 1.0f;
}

void AudioListener::on_enable() {
  if (Engine* e = engine()) e->system<AudioSystem>().add(*this);
}

void AudioListener::on_disable() {
  if (Engine* e = engine())
    if (auto* a = e->find_system<AudioSystem>()) a->remove(*this);
}

}  // namespace engine
