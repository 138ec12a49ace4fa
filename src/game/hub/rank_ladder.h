#pragma once
// The rank ladder: 74 military-style titles by rank index 0..73, the EXP a rank needs before the
// next one, and the texts the hub, the mission's end panel and the tutorial show for them.
//
// A profile starts at rank 1; play never goes below it. Index 0 exists (it shares "TRAINEE I"
// with rank 1) so that a badge list indexed by rank has no hole.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

inline constexpr int kRankCount = 74;            // indices 0..73
inline constexpr int kExpPerRank = 230;          // EXP needed to leave rank r: 230 × r
inline constexpr float kExpBarFullWidth = 96;    // [Units: canvas units] a full EXP bar
inline constexpr float kExpBarHeight = 9.18f;    // [Units: canvas units]
inline constexpr std::string_view kDefaultRankTitle = "TRAINEE I";

extern const std::array<std::string_view, kRankCount> kRankTitles;

// The title of a rank index. Past the top (a win at rank 73 still raises the rank) the title
// stays the top one's, "REVENANT"; below the ladder it is "TRAINEE I".
std::string_view rank_title(int rank);
// Whether the ladder defines a title for this index (0..73).
inline bool on_ladder(int rank) { return rank >= 0 && rank < kRankCount; }

// EXP that rank `rank` needs before the next: 230 × rank, wide enough for any stored rank.
inline std::int64_t exp_threshold(int rank) { return std::int64_t{kExpPerRank} * rank; }

// "120/460": the EXP counter of the rank panel.
std::string exp_counter_text(int exp, int rank);
// Width of the EXP bar's fill: exp ÷ (230 × rank) × 96, unclamped, in single precision. A rank
// of 0 or below has no threshold to divide by; its bar is empty.
float exp_bar_width(int exp, int rank);

// A number in the short text form: no trailing zeros (100, 72.5, 0.1).
std::string short_number(float value);

// The stats page: health, hydration, hunger, rank title and EXP, each on its own line after its
// label, separated by blank lines.
std::string stats_page_text(float health, float hydration, float hunger, int rank, int exp);

// What a won mission does to the ladder once its EXP reward is added: reaching the threshold
// raises the rank by one and drops all EXP (the excess is not carried over).
struct RankProgress {
  int rank = 1;
  int exp = 0;
  bool ranked_up = false;
};
RankProgress apply_rank_up(int rank, int exp_with_reward);

}  // namespace game
