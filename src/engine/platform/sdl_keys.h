#pragma once
// The keyboard's keys in the game's own codes.
#include <cstdint>
#include <optional>

#include "engine/input/key.h"

namespace engine::platform {

// The game key for an SDL key code; nothing for keys the game has no code for.
std::optional<Key> key_from_sdl(std::int32_t sdl_keycode);

}  // namespace engine::platform
