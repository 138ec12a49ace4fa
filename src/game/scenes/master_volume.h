#pragma once
// The game's master volume, 0 (silent) to 1: the audio listener's. The sound switch of the title
// screen reaches it through these two functions only.
namespace engine {
class Engine;
}

namespace game {

void set_master_volume(engine::Engine& engine, float volume);  // [Limit: 0..1]
float master_volume(engine::Engine& engine);

}  // namespace game
