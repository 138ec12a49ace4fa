#pragma once
// The keys the game can bind. Values are stable 32-bit codes (scenes store them as integers):
// letters and digits use their lower-case ASCII codes, the rest sit above 256.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : std::int32_t {
  none = 0,
  backspace = 8, tab = 9, enter = 13, escape = 27, space = 32,
  d0 = '0', d1, d2, d3, d4, d5, d6, d7, d8, d9,
  a = 'a', b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  up = 273, down, right, left,
  insert = 277, home, end, page_up, page_down, del,
  f1 = 282, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  right_shift = 303, left_shift, right_ctrl, left_ctrl, right_alt, left_alt,
  // The pointer's buttons, so that an action can be bound to a click like to a key.
  mouse0 = 323, mouse1, mouse2,
};

inline constexpr int kKeyCodeLimit = 400;  // every code is below this

// Names as scripts and logs write them: "a", "5", "space", "escape", "enter", "tab", "up",
// "left_shift", "f1", "mouse0"... Matching ignores case; "shift", "ctrl" and "alt" mean the left
// keys, "return" and "esc" are accepted too.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);  // "" for a code with no name

}  // namespace engine
