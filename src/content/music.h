#pragma once
// A scene's music: a loop on a source of its own in the music group (the player's music
// volume), started with the scene.
#include "engine/audio/audio_clip.h"

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine

namespace content {

engine::AudioSource& add_music(engine::Scene& scene, engine::AudioClipRef loop);

}  // namespace content
