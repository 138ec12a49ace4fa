#pragma once
// Reading a whole-number preference that a person or a torn file may have filled with anything.
#include <optional>
#include <string_view>

namespace engine {
class Prefs;
}

namespace game {

// The stored whole number under `key`; empty when the key is absent, and also when it holds a
// value of another type (logged as a warning, the value is left as it is).
std::optional<int> stored_int(const engine::Prefs& prefs, std::string_view key);

}  // namespace game
