/*
 * Converts between key names and key codes in both directions. Letters, digits and F-keys are
 * matched by their position in ordered tables, and the code is the first code of the run plus that
 * position. The remaining keys share one list of name and code pairs, which both functions search
 * from the front. The tables are constant, so neither function keeps any state between calls.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {

// The names view string literals, so key_name can hand them out with no lifetime to manage.
struct Named {
  std::string_view name;
  Key key;
};

// Special keys; letters, digits and F-keys are worked out from their codes.
constexpr std::array<Named, 29> kNamed{{
    {"backspace", Key::backspace}, {"tab", Key::tab},           {"enter", Key::enter},
    {"escape", Key::escape},       {"space", Key::space},       {"up", Key::up},
    {"down", Key::down},           {"right", Key::right},       {"left", Key::left},
    {"insert", Key::insert},       {"home", Key::home},         {"end", Key::end},
    {"page_up", Key::page_up},     {"page_down", Key::page_down}, {"delete", Key::del},
    {"right_shift", Key::right_shift}, {"left_shift", Key::left_shift},
    {"right_ctrl", Key::right_ctrl},   {"left_ctrl", Key::left_ctrl},
    {"right_alt", Key::right_alt},     {"left_alt", Key::left_alt},
    {"mouse0", Key::mouse0},       {"mouse1", Key::mouse1},     {"mouse2", Key::mouse2},
    // Aliases (names only read, never written).
    {"shift", Key::left_shift},    {"ctrl", Key::left_ctrl},    {"alt", Key::left_alt},
    {"return", Key::enter},        {"esc", Key::escape},
}};

// Entry i must be the name of code Key::f1 + i, so the order here has to follow the enum.
constexpr std::array<std::string_view, 12> kFKeys{"f1", "f2", "f3", "f4", "f5", "f6",
                                                  "f7", "f8", "f9", "f10", "f11", "f12"};
constexpr std::array<std::string_view, 10> kDigits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::array<std::string_view, 26> kLetters{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                    "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                    "s", "t", "u", "v", "w", "x", "y", "z"};

}  // namespace

// "F5" is lowered to "f5", found at index 4, and becomes 282 + 4 = 286, which is Key::f5.
std::optional<Key> key_from_name(std::string_view name) {
  std::string lower(name);
  // std::tolower is undefined for negative values other than EOF, hence the cast through unsigned
  // char.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (std::size_t i = 0; i < kLetters.size(); ++i)
    if (lower == kLetters[i]) return static_cast<Key>('a' + static_cast<int>(i));
  for (std::size_t i = 0; i < kDigits.size(); ++i)
    if (lower == kDigits[i]) return static_cast<Key>('0' + static_cast<int>(i));
  for (std::size_t i = 0; i < kFKeys.size(); ++i)
    if (lower == kFKeys[i]) return static_cast<Key>(static_cast<int>(Key::f1) + static_cast<int>(i));
  for (const auto& n : kNamed)
    if (lower == n.name) return n.key;
  return std::nullopt;
}

std::string_view key_name(Key key) {
  const int code = static_cast<int>(key);
  if (code >= 'a' && code <= 'z') return kLetters[static_cast<std::size_t>(code - 'a')];
  if (code >= '0' && code <= '9') return kDigits[static_cast<std::size_t>(code - '0')];
  if (code >= static_cast<int>(Key::f1) && code <= static_cast<int>(Key::f12))
    return kFKeys[static_cast<std::size_t>(code - static_cast<int>(Key::f1))];
  // The first match wins, so an alias must stay behind the main name: Key::enter gives "enter",
  // not "return".
  for (const auto& n : kNamed)
    if (n.key == key) return n.name;
  return {};
}

}  // namespace engine
