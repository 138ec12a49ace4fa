/*
 * Translates SDL key codes into the game's own, by arithmetic for the runs of letters, digits and
 * function keys and by a switch for the rest.
 */
#include "engine/platform/sdl_keys.h"

#include <SDL_keycode.h>

namespace engine::platform {

std::optional<Key> key_from_sdl(std::int32_t k) {
  // Letters and digits share their lower-case ASCII codes with ours.
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<Key>(k);
  // Needs f1 to f12 to be consecutive in Key as well: SDLK_F3 is two past SDLK_F1, so it gives
  // Key::f1 + 2.
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::f1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return Key::backspace;
    case SDLK_TAB: return Key::tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::enter;
    case SDLK_ESCAPE: return Key::escape;
    case SDLK_SPACE: return Key::space;
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_RIGHT: return Key::right;
    case SDLK_LEFT: return Key::left;
    case SDLK_INSERT: return Key::insert;
    case SDLK_HOME: return Key::home;
    case SDLK_END: return Key::end;
    case SDLK_PAGEUP: return Key::page_up;
    case SDLK_PAGEDOWN: return Key::page_down;
    case SDLK_DELETE: return Key::del;
    case SDLK_RSHIFT: return Key::right_shift;
    case SDLK_LSHIFT: return Key::left_shift;
    case SDLK_RCTRL: return Key::right_ctrl;
    case SDLK_LCTRL: return Key::left_ctrl;
    case SDLK_RALT: return Key::right_alt;
    case SDLK_LALT: return Key::left_alt;
    // Keypad digits have SDL codes of their own, outside the digit range above, so they end here
    // too.
    default: return std::nullopt;
  }
}

}  // namespace engine::platform
