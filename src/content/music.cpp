/*
 * Sets up a looping music source that starts by itself, and returns it for further changes.
 */
#include "content/music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace content {

// Each call adds another source, so two calls in one scene play two loops at once.
engine::AudioSource& add_music(engine::Scene& scene, engine::AudioClipRef loop) {
  auto& source = scene.create_object("Music").add_component<engine::AudioSource>();
  source.clip = std::move(loop);
  source.loop = true;
  source.play_on_awake = true;
  source.group = engine::SoundGroup::music;
  source.volume = 0.7f;  // under the effects even with both volumes full
  return source;
}

}  // namespace content
