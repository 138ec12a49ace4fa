/*
 * Forwards both calls to the engine's audio listener, so no second copy of the volume exists here.
 */
#include "game/scenes/master_volume.h"

#include "engine/audio/audio_listener.h"

namespace game {

void set_master_volume(engine::Engine& engine, float volume) { engine::AudioListener::set_volume(engine, volume); }

float master_volume(engine::Engine& engine) { return engine::AudioListener::volume(engine); }

}  // namespace game
