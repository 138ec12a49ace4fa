#include "game/scenes/stored_int.h"

#include <climits>
#include <string>

#include "engine/persist/prefs.h"
#include "engine/util/log.h"

namespace game {

std::optional<int> stored_int(const engine::Prefs& prefs, std::string_view key) {
  if (!prefs.has_key(key)) return std::nullopt;
  // The store answers with the fallback for a value of another type; two different fallbacks
  // tell such a value from a stored INT_MIN or INT_MAX.
  const int low = prefs.get_int(key, INT_MIN);
  if (low != INT_MIN) return low;
  if (prefs.get_int(key, INT_MAX) == INT_MIN) return INT_MIN;
  engine::log::warning("Preference \"" + std::string(key) + "\" holds no whole number; using its default");
  return std::nullopt;
}

}  // namespace game
