/*
 * Maps a rank to its title and EXP progress, and formats both for display. The counter, the bar
 * and the rank-up rule all take their limit from exp_threshold, so what is shown agrees with what
 * raises the rank. The functions hold no state; apply_rank_up returns the new values and leaves
 * storing them to its caller.
 */
#include "game/hub/rank_ladder.h"

#include <charconv>
#include <limits>

namespace game {

// The series are uneven on purpose: 0 and 1 share the first title, the lieutenant series skips
// "I", and some series start at "I" with no bare title.
const std::array<std::string_view, kRankCount> kRankTitles{
    "TRAINEE I",      "TRAINEE I",      "TRAINEE II",     "TRAINEE III",     // 0-3
    "ROOKIE",         "ROOKIE I",       "ROOKIE II",      "ROOKIE III",      "ROOKIE IV",  // 4-8
    "PRIVATE",        "PRIVATE I",      "PRIVATE II",     "PRIVATE III",     // 9-12
    "SPECIALIST",     "SPECIALIST I",   "SPECIALIST II",  "SPECIALIST III",  // 13-16
    "CORPORAL I",     "CORPORAL II",    "CORPORAL III",                      // 17-19
    "SERGEANT",       "SERGEANT MS",                                         // 20-21
    "LIEUTENANT",     "LIEUTENANT II",  "LIEUTENANT III", "LIEUTENANT IV",   // 22-25
    "CAPTAIN",        "CAPTAIN II",     "CAPTAIN III",                       // 26-28
    "MAJOR",          "MAJOR I",        "MAJOR II",       "MAJOR III",       "MAJOR IV",   "MAJOR V",    // 29-34
    "COLONEL",        "COLONEL I",      "COLONEL II",     "COLONEL III",     "COLONEL IV", "COLONEL V",  // 35-40
    "BRIGADIER",      "BRIGADIER I",    "BRIGADIER II",   "BRIGADIER III",   // 41-44
    "GENERAL",        "GENERAL I",      "GENERAL II",     "GENERAL III",     // 45-48
    "COMMANDER",      "COMMANDER II",   "COMMANDER III",                     // 49-51
    "MERCENARY",      "MERCENARY II",   "MERCENARY III",  "MERCENARY IV",    "MERCENARY V",  // 52-56
    "SPECIAL OPS",    "SPECIAL OPS I",  "SPECIAL OPS II", "SPECIAL OPS III", // 57-60
    "BLACKLIST I",    "BLACKLIST II",   "BLACKLIST III",  "BLACKLIST IV",    // 61-64
    "GHOST",          "GHOST II",                                            // 65-66
    "MAVEN",          "MAVEN I",        "MAVEN II",                          // 67-69
    "SPECTER",        "SPECTER I",      "SPECTER II",                        // 70-72
    "REVENANT",                                                              // 73
};

// The two tests leave only 2..73 for the table, so no rank can index outside it. Ranks 0, 1 and
// below take the default title without reading the table.
std::string_view rank_title(int rank) {
  if (rank >= kRankCount) return kRankTitles.back();
  if (rank < 2) return kDefaultRankTitle;
  return kRankTitles[static_cast<std::size_t>(rank)];
}

std::string exp_counter_text(int exp, int rank) {
  return std::to_string(exp) + "/" + std::to_string(exp_threshold(rank));
}

float exp_bar_width(int exp, int rank) {
  const std::int64_t threshold = exp_threshold(rank);
  if (threshold <= 0) return 0;
  // At rank 2 the threshold is 460, so 230 EXP gives 0.5 × 96 = 48.
  return static_cast<float>(exp) / static_cast<float>(threshold) * kExpBarFullWidth;
}

// Large values may come out in exponent form, such as 1e+05 for 100000.
std::string short_number(float value) {
  char buf[64];
  // The shortest text that reads back as the same float: 100, 72.5, 0.1.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // std::to_chars writes no terminating zero, so the string below must be built from the end
  // pointer.
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buf, end);
}

// The vitals go through short_number, so 100 reads "100" where std::to_string would give
// "100.000000".
std::string stats_page_text(float health, float hydration, float hunger, int rank, int exp) {
  std::string s = " Health: ";
  s += short_number(health);
  s += "\n\n Hydration: ";
  s += short_number(hydration);
  s += "\n\n Hunger: ";
  s += short_number(hunger);
  s += "\n\n Rank: ";
  s += rank_title(rank);
  s += "\n\n EXP: ";
  s += std::to_string(exp);
  return s;
}

RankProgress apply_rank_up(int rank, int exp_with_reward) {
  // At most one rank is gained per call: rank 2 with 1000 EXP becomes rank 3 with 0 EXP, while 459
  // EXP changes nothing. The test against the largest int keeps rank + 1 from overflowing.
  if (exp_with_reward >= exp_threshold(rank) && rank < std::numeric_limits<int>::max())
    return {rank + 1, 0, true};
  return {rank, exp_with_reward, false};
}

}  // namespace game
