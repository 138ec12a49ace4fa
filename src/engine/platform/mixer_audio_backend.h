#pragma once
// The sound device through SDL2_mixer: each voice is a mixer channel; clips are converted to
// the device's format (and speed, for a pitch) the first time they play and kept while the clip
// lives.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine::platform {

// Opens the default sound device. Returns null, and says why in `error`, when there is none
// (a machine without sound, a container): the caller then keeps the null backend.
std::unique_ptr<AudioBackend> open_mixer_audio(std::string& error);

}  // namespace engine::platform
