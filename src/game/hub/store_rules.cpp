/*
 * Formats amounts as price labels and reads such labels back into numbers.
 */
#include "game/hub/store_rules.h"

#include <cctype>
#include <charconv>

namespace game {

std::string money_text(int money) { return "$" + std::to_string(money); }

std::optional<int> read_price(std::string_view label) {
  std::string text(label);
  // Only the last "$" goes, so "$$5" leaves "$5" and is refused.
  if (const std::size_t dollar = text.rfind('$'); dollar != std::string::npos) text.erase(dollar, 1);
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // std::from_chars accepts a minus sign but not a plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "12x" is refused, as is an overflowing number.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace game
