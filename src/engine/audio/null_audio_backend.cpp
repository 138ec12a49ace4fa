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

namespace {

// Voices are added in the order of their ids and removed without reordering, so the list stays
// sorted by id: the audio system asks after every voice every frame, which a crowd of zombies
// would otherwise make quadratic.
template <class Voices>
auto* find_voice(Voices& voices, VoiceId id) {
  auto it = std::lower_bound(voices.begin(), voices.end(), id, [](const auto& v, VoiceId want) { return v.id < want; });
  return it != voices.end() && it->id == id ? &*it : nullptr;
}

}  // namespace

void NullAudioBackend::update(VoiceId voice, const VoiceParams& params) {
  if (auto* v = find_voice(voices_, voice)) {
    v->params.volume = params.volume;
    v->params.pan = params.pan;
    v->params.muffle = params.muffle;
  }
}

void NullAudioBackend::stop(VoiceId voice) {
  if (auto* v = find_voice(voices_, voice)) voices_.erase(voices_.begin() + (v - voices_.data()));
}

bool NullAudioBackend::is_playing(VoiceId voice) const { return voice != 0 && find_voice(voices_, voice) != nullptr; }

const VoiceParams* NullAudioBackend::voice_params(VoiceId voice) const {
  const auto* v = find_voice(voices_, voice);
  return v ? &v->params : nullptr;
}

void NullAudioBackend::advance(double seconds) {
  now_ += seconds;
  for (Voice& v : voices_)
    if (!v.params.loop) v.remaining -= seconds;
  std::erase_if(voices_, [](const Voice& v) { return !v.params.loop && v.remaining <= 0; });
}

}  // namespace engine
