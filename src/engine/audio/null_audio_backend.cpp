#include "engine/audio/null_audio_backend.h"

#include <algorithm>

namespace engine {

VoiceId NullAudioBackend::play(const AudioClipRef& clip, const VoiceParams& params) {
  if (!clip || clip->samples().empty()) return 0;
  const VoiceId id = next_++;
  const double pitch = std::clamp(params.pitch, 0.25f, 4.0f);
  voices_.push_back({id, clip->length() / pitch, params});
  plays_.push_back({clip->name(), id, params, master_, now_});
  return id;
}

void NullAudioBackend::update(VoiceId voice, const VoiceParams& params) {
  for (Voice& v : voices_)
    if (v.id == voice) {
      v.params.volume = params.volume;
      v.params.pan = params.pan;
    }
}

void NullAudioBackend::stop(VoiceId voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

bool NullAudioBackend::is_playing(VoiceId voice) const {
  return voice != 0 && std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

const VoiceParams* NullAudioBackend::voice_params(VoiceId voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v.params;
  return nullptr;
}

void NullAudioBackend::advance(double seconds) {
  now_ += seconds;
  for (Voice& v : voices_)
    if (!v.params.loop) v.remaining -= seconds;
  std::erase_if(voices_, [](const Voice& v) { return !v.params.loop && v.remaining <= 0; });
}

}  // namespace engine
