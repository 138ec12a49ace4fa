#include "engine/platform/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace engine::platform {
namespace {

constexpr int kChannels = 32;

class MixerAudioBackend : public AudioBackend {
 public:
  MixerAudioBackend(int rate, Uint16 format, int channels) : rate_(rate), format_(format), channels_(channels) {
    Mix_AllocateChannels(kChannels);
  }
  ~MixerAudioBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  VoiceId play(const AudioClipRef& clip, const VoiceParams& p) override {
    if (!clip || clip->samples().empty()) return 0;
    Mix_Chunk* chunk = chunk_for(clip, p.pitch);
    if (!chunk) return 0;
    // The channel's volume and pan are set before it starts, so no sample plays at the last
    // voice's settings.
    int ch = 0;
    while (ch < kChannels && Mix_Playing(ch)) ++ch;
    if (ch == kChannels) return 0;  // every channel busy: the sound is dropped
    apply(ch, p);
    if (Mix_PlayChannel(ch, chunk, p.loop ? -1 : 0) != ch) return 0;
    ++generation_[ch];
    return static_cast<VoiceId>(generation_[ch] * kChannels + ch + 1);
  }

  void update(VoiceId v, const VoiceParams& p) override {
    if (const int ch = channel_of(v); ch >= 0) apply(ch, p);
  }

  void stop(VoiceId v) override {
    if (const int ch = channel_of(v); ch >= 0) Mix_HaltChannel(ch);
  }

  bool is_playing(VoiceId v) const override {
    const int ch = channel_of(v);
    return ch >= 0 && Mix_Playing(ch) != 0;
  }

  void set_master_volume(float volume) override {
    Mix_MasterVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }

  void advance(double) override {
    // Forget conversions of clips nobody holds any more (not while a channel still plays them).
    if (++frames_ % 300 != 0) return;
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      bool in_use = false;
      for (int ch = 0; ch < kChannels; ++ch) in_use |= Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk;
      if (it->second.clip.expired() && !in_use) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Entry {
    std::weak_ptr<const AudioClip> clip;
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
  };

  int channel_of(VoiceId v) const {
    if (v == 0) return -1;
    const int ch = static_cast<int>((v - 1) % kChannels);
    const unsigned gen = (v - 1) / kChannels;
    return generation_[ch] == gen ? ch : -1;
  }

  static void apply(int ch, const VoiceParams& p) {
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(p.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const float pan = std::clamp(p.pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + pan)));
    Mix_SetPanning(ch, left, right);
  }

  Mix_Chunk* chunk_for(const AudioClipRef& clip, float pitch) {
    // Pitches are kept to steps of 1/64 so that random variation does not convert endlessly.
    const int step = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 64));
    const auto key = std::make_pair(static_cast<const void*>(clip.get()), step);
    if (auto it = chunks_.find(key); it != chunks_.end()) {
      if (it->second.clip.lock() == clip) return it->second.chunk;
      Mix_FreeChunk(it->second.chunk);  // a new clip at a freed clip's address
      chunks_.erase(it);
    }
    // Playing faster is converting from a higher source rate.
    const int source_rate = clip->sample_rate() * step / 64;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, source_rate, format_, static_cast<Uint8>(channels_), rate_) < 0) return nullptr;
    const auto bytes = static_cast<int>(clip->samples().size() * sizeof(float));
    Entry e;
    e.clip = clip;
    e.data.resize(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(e.data.data(), clip->samples().data(), static_cast<std::size_t>(bytes));
    cvt.buf = e.data.data();
    cvt.len = bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
    e.data.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : bytes));
    e.chunk = Mix_QuickLoad_RAW(e.data.data(), static_cast<Uint32>(e.data.size()));
    if (!e.chunk) return nullptr;
    Mix_Chunk* chunk = e.chunk;
    chunks_.emplace(key, std::move(e));
    return chunk;
  }

  int rate_;
  Uint16 format_;
  int channels_;
  unsigned generation_[kChannels] = {};
  std::map<std::pair<const void*, int>, Entry> chunks_;
  unsigned long frames_ = 0;
};

// Starts SDL audio with the first driver that works. Unless the user chose a driver, sound
// servers come first and ALSA is tried only where a sound card exists: on a machine without one
// ALSA fills the terminal with errors before it fails.
bool start_audio(std::string& error) {
  if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  std::error_code ec;
  const bool card = std::filesystem::exists("/dev/snd", ec);
  error = "no sound server or sound card";
  for (const char* driver : {"pipewire", "pulseaudio", "alsa"}) {
    if (std::strcmp(driver, "alsa") == 0 && !card) continue;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    error = SDL_GetError();
  }
  SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
  return false;
}

}  // namespace

std::unique_ptr<AudioBackend> open_mixer_audio(std::string& error) {
  if (!start_audio(error)) return nullptr;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  return std::make_unique<MixerAudioBackend>(rate, format, channels);
}

}  // namespace engine::platform
