#pragma once
// The game's master volume, 0 (silent) to 1. The sound switch of the title screen goes through
// these two functions only, so the place that really holds the volume can change in one spot.
namespace engine {
class Engine;
}

namespace game {

void set_master_volume(engine::Engine& engine, float volume);  // [Limit: 0..1]
float master_volume(engine::Engine& engine);

}  // namespace game
