#include "engine/platform/mixer_audio_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/audio/mixer.h"

namespace engine::platform {
namespace {

class DeviceAudioBackend : public AudioBackend {
 public:
  ~DeviceAudioBackend() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Float stereo always (SDL converts for the device); the rate may be the device's own. The
  // device starts paused and is let go once the mixer exists at the rate it got.
  bool open(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DeviceAudioBackend::pull;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      error = SDL_GetError();
      return false;
    }
    mixer_ = std::make_unique<Mixer>(got.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  static void pull(void* self, Uint8* stream, int bytes) {
    auto& me = *static_cast<DeviceAudioBackend*>(self);
    me.mixer_->render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
  }

  VoiceId play(const AudioClipRef& clip, const VoiceParams& p) override {
    Lock l(device_);
    return mixer_->play(clip, p);
  }
  void update(VoiceId v, const VoiceParams& p) override {
    Lock l(device_);
    mixer_->update(v, p);
  }
  void stop(VoiceId v) override {
    Lock l(device_);
    mixer_->stop(v);
  }
  bool is_playing(VoiceId v) const override {
    Lock l(device_);
    return mixer_->is_playing(v);
  }
  void set_master_volume(float volume) override {
    Lock l(device_);
    mixer_->set_master_volume(volume);
  }
  // The device pulls the time itself: nothing to render here.
  void advance(double) override {}

 private:
  struct Lock {
    explicit Lock(SDL_AudioDeviceID d) : device(d) { SDL_LockAudioDevice(device); }
    ~Lock() { SDL_UnlockAudioDevice(device); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    SDL_AudioDeviceID device;
  };
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<Mixer> mixer_;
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
  auto backend = std::make_unique<DeviceAudioBackend>();
  if (!backend->open(error)) return nullptr;  // its destructor lets SDL's audio go
  return backend;
}

}  // namespace engine::platform
