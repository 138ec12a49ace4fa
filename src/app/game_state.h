#pragma once
// The game state a replay compares every few frames: the engine's (clocks, random source, every
// object's transform) and what the game's components keep besides: each zombie's health and
// whether it is dead, the player's vitals and profile, the rounds in every weapon and the save
// component's profile.
#include <cstdint>

namespace engine {
class Engine;
}

namespace app {

std::uint64_t game_state_hash(const engine::Engine& engine);

}  // namespace app
