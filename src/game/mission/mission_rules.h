#pragma once
// The rules of a mission as data and arithmetic: the six enemy kinds, which enemies each of the
// sixteen missions asks for at a rank, the rewards, the objective list and
// the stats texts. Rank titles, thresholds and the rank-up rule are the ladder's (hub/rank_ladder.h).
// The mission controller (mission_menu.h) applies them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game::mission {

inline constexpr int kMissionCount = 16;  // mission numbers 0..15
inline constexpr int kKindCount = 6;

// Template index in the controller's `all_enemies`, creation order, and index of the counter.
enum class Kind { walker = 0, crawler = 1, arms_dealer = 2, dog = 3, soldier = 4, runner = 5 };

struct KindInfo {
  std::string_view counter;  // the controller's field that counts this kind down
  std::string_view tag;      // the tag of an enemy of this kind
  std::string_view noun;     // the objective line's ending
};
extern const std::array<KindInfo, kKindCount> kKinds;
inline const KindInfo& info(Kind k) { return kKinds[static_cast<int>(k)]; }

// The kind an enemy tag names; nothing for any other tag.
std::optional<Kind> kind_of_tag(std::string_view tag);

// How many of a kind a line asks for, by the player's rank r:
//   A = r ÷ 5 + 1, B = r ÷ 10 + 1, C = r ÷ 15 + 1 (division dropping the remainder).
enum class Group { A, B, C };
int group_size(Group g, int rank);

struct ObjectiveLine {
  Kind kind;
  Group group;
};
// The objective lines of mission m, in order; empty for a number outside 0..15.
std::span<const ObjectiveLine> mission_lines(int m);

using Counters = std::array<int, kKindCount>;  // indexed by Kind
// The six counters mission m starts with at a rank: its lines' sizes, 0 for the other kinds.
Counters mission_counters(int m, int rank);

// r × (m + 37) EXP and r × (m + 13) money, saturated to 32 bits.
int exp_reward(int m, int rank);
int cash_reward(int m, int rank);

// The stored mission number if it names a mission, else 0 (logged as a warning: the scene has a
// point only for 0..15, and a torn or hostile store must not send the player nowhere).
int usable_mission_number(int stored);

// "1. Take down 2 Zombie Walker(s) \n2. Take down 1 Zombie Crawler(s) \n": one line per
// objective line of mission m with the counter's current value.
std::string objective_list(int m, const Counters& counters);

// The vitals readouts during play. Hydration and satiety below 0 read 0.
std::string health_readout(int health);
std::string stamina_readout(int hydration);
std::string hunger_readout(int satiety);

// The multi-line stats shown during play (one leading space) and on the end panel (two).
std::string play_stats_text(int health, int hydration, int satiety, std::string_view rank_title, int exp);
std::string end_stats_text(int health, int hydration, int satiety, std::string_view rank_title, int exp);

// The end panel's EXP bar: the rank ladder gives its width (rank_ladder.h), this its height.
inline constexpr float kEndExpBarHeight = 15.38f;  // [Units: canvas units]

}  // namespace game::mission
