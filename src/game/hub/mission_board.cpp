/*
 * Turns a mission number and a rank into the title, objectives and rewards for them, largely from
 * fixed tables indexed by mission number. Functions that index a table test the number first and
 * give an empty result outside the range, while the rewards are plain arithmetic. The board is
 * handled apart from this: one function draws it, one writes it as text, one reads such text back,
 * and the list text matches its entries against the point titles. Nothing is remembered between
 * calls, so a caller must keep the board itself.
 */
#include "game/hub/mission_board.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/util/log.h"
#include "engine/util/random.h"

namespace game {

namespace {

// The alphabet twice over, so an index past Z goes on from A: index 26 is A again.
constexpr std::string_view kCodeLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";

using K = EnemyKind;
using C = CountRule;

// Objectives by mission number; the first counts by 5 ranks, the second by 10, the third by 15.
const std::array<std::vector<ObjectiveSpec>, kMissionCount> kObjectives{{
    {{K::walker, C::per5}},                                           // 0
    {{K::walker, C::per5}, {K::crawler, C::per10}},                   // 1
    {{K::walker, C::per5}, {K::runner, C::per10}},                    // 2
    {{K::runner, C::per5}},                                           // 3
    {{K::runner, C::per5}, {K::crawler, C::per10}},                   // 4
    {{K::arms_dealer, C::per5}},                                      // 5
    {{K::dog, C::per5}, {K::crawler, C::per10}},                      // 6
    {{K::dog, C::per5}, {K::runner, C::per10}, {K::walker, C::per15}},  // 7
    {{K::walker, C::per5}, {K::dog, C::per10}},                       // 8
    {{K::soldier, C::per5}},                                          // 9
    {{K::dog, C::per10}},                                             // 10
    {{K::walker, C::per5}, {K::crawler, C::per10}},                   // 11
    {{K::dog, C::per5}, {K::soldier, C::per10}, {K::walker, C::per15}},  // 12
    {{K::runner, C::per5}, {K::dog, C::per10}},                       // 13
    {{K::soldier, C::per5}, {K::dog, C::per10}},                      // 14
    {{K::arms_dealer, C::per5}},                                      // 15
}};

// The clamp runs in 64 bits before the cast, so the narrowing never changes a value: 3000000000
// becomes 2147483647.
int saturate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The result is a view into the caller's text and lives no longer than it. The casts to unsigned
// char are needed because std::isspace is undefined for negative values other than EOF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A decimal 32-bit integer with optional spaces around it and an optional sign; else the reason.
bool parse_int(std::string_view piece, int& out, std::string& why) {
  std::string_view s = trim(piece);
  if (s.empty()) {
    why = "the piece \"" + std::string(piece) + "\" is empty";
    return false;
  }
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The magnitude is gathered in 64 bits and without its sign, so that 2147483648 can be held
  // until the sign is applied; "-2147483648" is therefore accepted.
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      why = "the piece \"" + std::string(piece) + "\" is not a whole number";
      return false;
    }
    v = v * 10 + (c - '0');
    // Stops long digit runs before they could overflow 64 bits; the range check below then refuses
    // the value. Characters after this point are not looked at, so "99999999999x" is reported as
    // out of range.
    if (v > std::int64_t{std::numeric_limits<int>::max()} + 1) break;
  }
  // Blank pieces were refused above, so s can be empty here only when a lone sign was removed.
  if (s.empty()) {
    why = "the piece \"" + std::string(piece) + "\" has a sign but no digits";
    return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    why = "the piece \"" + std::string(piece) + "\" is out of range for a 32-bit integer";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::string_view enemy_display_name(EnemyKind kind) {
  switch (kind) {
    case K::walker: return "Zombie Walker";
    case K::crawler: return "Zombie Crawler";
    case K::arms_dealer: return "Arms Dealer";
    case K::dog: return "Zombie Dog";
    case K::soldier: return "Zombie Soldier";
    case K::runner: return "Zombie Runner";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Zombie";
}

// Each prefix ends in a space because mission_title appends the rank directly after it.
const std::array<std::string_view, kMissionCount> kGradePrefixes{
    "Rank F \n Mission ", "Rank B \n Mission ", "Rank C \n Mission ", "Rank D \n Mission ",
    "Rank E \n Mission ", "Rank A \n Mission ", "Rank B \n Mission ", "Rank A \n Mission ",
    "Rank B \n Mission ", "Rank B \n Mission ", "Rank F \n Mission ", "Rank B \n Mission ",
    "Rank A \n Mission ", "Rank C \n Mission ", "Rank B \n Mission ", "Rank A \n Mission ",
};

const std::array<MapTarget, kMissionCount> kMissionCameraTargets{{
    {1001, 2890, 1483}, {950, 2876, 1503},  {1047, 2889, 1453}, {1029, 2907, 1481},
    {1068, 2901, 1451}, {974, 2876, 1487},  {966, 2888, 1503},  {946, 2882, 1510},
    {964, 2869, 1487},  {1011, 2874, 1462}, {1036, 2883, 1454}, {1007, 2884, 1473},
    {1031, 2896, 1469}, {1074, 2894, 1440}, {1058, 2915, 1469}, {1046, 2916, 1478},
}};

std::string mission_code(int m) {
  if (!is_mission_number(m)) return {};
  const auto i = static_cast<std::size_t>(m);
  // Mission 3 reads indices 3 and 5, giving "DF".
  return {kCodeLetters[i], kCodeLetters[i + 2]};
}

std::optional<std::string> mission_title(int m, int rank) {
  if (!is_mission_number(m)) return std::nullopt;
  return std::string(kGradePrefixes[static_cast<std::size_t>(m)]) + std::to_string(rank) + mission_code(m);
}

// Only the line break changes and the spaces around it stay: "Rank F \n Mission 3AC" becomes "Rank
// F - Mission 3AC".
std::string one_line(std::string_view title) {
  std::string s(title);
  std::replace(s.begin(), s.end(), '\n', '-');
  return s;
}

// Rank 14 gives 14 / 5 + 1 = 3, 14 / 10 + 1 = 2 and 14 / 15 + 1 = 1. The + 1 keeps the count at 1
// or more for ranks from 0 up.
int objective_count(CountRule rule, int rank) {
  switch (rule) {
    case C::per5: return rank / 5 + 1;
    case C::per10: return rank / 10 + 1;
    case C::per15: return rank / 15 + 1;
  }
  return 1;
}

std::vector<Objective> mission_objectives(int m, int rank) {
  std::vector<Objective> out;
  if (!is_mission_number(m)) return out;
  for (const ObjectiveSpec& s : kObjectives[static_cast<std::size_t>(m)])
    out.push_back({s.kind, objective_count(s.rule, rank)});
  return out;
}

std::optional<std::string> objective_text(int m, int rank) {
  if (!is_mission_number(m)) return std::nullopt;
  const std::vector<Objective> objectives = mission_objectives(m, rank);
  std::string s = "Take down ";
  for (std::size_t i = 0; i < objectives.size(); ++i) {
    const bool last = i + 1 == objectives.size();
    s += std::to_string(objectives[i].count);
    s += " ";
    s += enemy_display_name(objectives[i].kind);
    // The suffix also opens the next objective, so only the last one leads into the rewards.
    // Mission 2 at rank 10 gives "Take down 3 Zombie Walker(s) \n\nTake down 2 Zombie Runner(s)
    // \n\nRewards:".
    s += last ? "(s) \n\nRewards:" : "(s) \n\nTake down ";
  }
  return s;
}

// Both factors are widened before the sum and the product, so neither can overflow ahead of
// saturate. Mission 3 at rank 10 pays 10 × 40 = 400 EXP and 10 × 16 = 160 money.
int exp_reward(int m, int rank) { return saturate(std::int64_t{rank} * (37 + std::int64_t{m})); }
int cash_reward(int m, int rank) { return saturate(std::int64_t{rank} * (13 + std::int64_t{m})); }

std::vector<int> draw_board(engine::Random& random) {
  // The upper bound is exclusive, so the + 1 lets the largest size come up.
  const int n = random.range(kBoardMinSize, kBoardMaxSize + 1);
  std::vector<int> board(static_cast<std::size_t>(n), 0);
  for (int& place : board) {
    // The place being filled still holds 0 during the search, so a drawn 0 is found and redrawn
    // even for the last place. With at most 4 places and 14 usable values a free one remains; a
    // board of more than 14 places would never finish.
    int v = random.range(0, kBoardDrawLimit);
    while (std::find(board.begin(), board.end(), v) != board.end()) v = random.range(0, kBoardDrawLimit);
    place = v;
  }
  return board;
}

// Values are neither range-checked nor freed of duplicates here. "5,,12" gives 5 and 12 with one
// logged error, and an empty text counts as one empty piece.
std::vector<int> parse_board(std::string_view stored) {
  std::vector<int> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = stored.find(',', from);
    const std::string_view piece = stored.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    int v = 0;
    std::string why;
    if (parse_int(piece, v, why))
      out.push_back(v);
    else
      engine::log::error("Value in string was not an int. " + why);
    if (comma == std::string_view::npos) break;
    // After a trailing comma this equals the text's size, which substr accepts; the last piece is
    // then empty and gets logged.
    from = comma + 1;
  }
  return out;
}

std::string join_board(const std::vector<int>& board) {
  std::string s;
  for (std::size_t i = 0; i < board.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(board[i]);
  }
  return s;
}

std::string mission_list_text(const std::vector<std::string>& point_titles, const std::vector<int>& board) {
  std::string s;
  int k = 1;
  for (std::size_t i = 0; i < point_titles.size(); ++i)
    for (int entry : board)
      if (entry == static_cast<int>(i)) {
        // The number counts printed lines, not points: board 5,2 lists point 2 as 1 and point 5 as
        // 2.
        s += " " + std::to_string(k) + ". " + one_line(point_titles[i]) + "\n\n";
        ++k;
      }
  return s;
}

}  // namespace game
