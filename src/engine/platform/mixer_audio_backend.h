#pragma once
// The sound device through SDL: the engine's own mixer (engine/audio/mixer.h) renders every
// frame the device asks for on SDL's audio thread; the game's calls reach the mixer under the
// device's lock.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine::platform {

// Opens the default sound device. Returns null, and says why in `error`, when there is none
// (a machine without sound, a container): the caller then keeps the null backend.
std::unique_ptr<AudioBackend> open_mixer_audio(std::string& error);

}  // namespace engine::platform
