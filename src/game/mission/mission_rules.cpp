/*
 * Holds the mission table and the arithmetic and texts built on it. A mission number selects up to
 * three lines of kind and group; the rank turns each group into a count, and the counts become the
 * controller's starting counters. The objective list later walks the same lines but prints the
 * live counters. Nothing here keeps state, so results depend only on the arguments.
 */
#include "game/mission/mission_rules.h"

#include <algorithm>
#include <limits>

#include "engine/util/log.h"

namespace game::mission {

// Rows are indexed by Kind, so their order must follow the enum. Each noun carries its own leading
// space and line break, which objective_list() relies on.
const std::array<KindInfo, kKindCount> kKinds{{
    {"num_zombiewalker", "zombiewalker", " Zombie Walker(s) \n"},
    {"num_zombiecrawler", "zombiecrawler", " Zombie Crawler(s) \n"},
    {"num_armsdealer", "armsdealer", " Arms Dealer(s) \n"},
    {"num_zombiedog", "zombiedog", " Zombie Dog(s) \n"},
    {"num_zombiesoldier", "zombiesoldier", " Zombie Soldier(s) \n"},
    {"num_zombierunner", "zombierunner", " Zombie Runner(s) \n"},
}};

// The match is exact, including case.
std::optional<Kind> kind_of_tag(std::string_view tag) {
  for (int i = 0; i < kKindCount; ++i)
    if (kKinds[i].tag == tag) return static_cast<Kind>(i);
  return std::nullopt;
}

// At rank 12 the groups give 3, 2 and 1. Rank 0 still gives 1 of each, so a listed kind is not
// empty for a new player.
int group_size(Group g, int rank) {
  switch (g) {
    case Group::A: return rank / 5 + 1;
    case Group::B: return rank / 10 + 1;
    case Group::C: return rank / 15 + 1;
  }
  return 0;
}

namespace {

using K = Kind;
using G = Group;

// Slots past count are zero-initialised and would read as walker lines of group A, so readers must
// stop at count.
struct MissionLines {
  std::array<ObjectiveLine, 3> lines;
  int count;
};

// Mission 10 is the one single-line mission whose count is B.
constexpr std::array<MissionLines, kMissionCount> kMissions{{
    {{{{K::walker, G::A}}}, 1},
    {{{{K::walker, G::A}, {K::crawler, G::B}}}, 2},
    {{{{K::walker, G::A}, {K::runner, G::B}}}, 2},
    {{{{K::runner, G::A}}}, 1},
    {{{{K::runner, G::A}, {K::crawler, G::B}}}, 2},
    {{{{K::arms_dealer, G::A}}}, 1},
    {{{{K::dog, G::A}, {K::crawler, G::B}}}, 2},
    {{{{K::dog, G::A}, {K::runner, G::B}, {K::walker, G::C}}}, 3},
    {{{{K::walker, G::A}, {K::dog, G::B}}}, 2},
    {{{{K::soldier, G::A}}}, 1},
    {{{{K::dog, G::B}}}, 1},
    {{{{K::walker, G::A}, {K::crawler, G::B}}}, 2},
    {{{{K::dog, G::A}, {K::soldier, G::B}, {K::walker, G::C}}}, 3},
    {{{{K::runner, G::A}, {K::dog, G::B}}}, 2},
    {{{{K::soldier, G::A}, {K::dog, G::B}}}, 2},
    {{{{K::arms_dealer, G::A}}}, 1},
}};

// Takes 64 bits so that the caller can finish the arithmetic before the value is clamped.
int saturate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

std::string stats_text(std::string_view lead, int health, int hydration, int satiety,
                       std::string_view rank_title, int exp) {
  std::string s;
  s.reserve(96);
  s += lead;
  s += "Health: " + std::to_string(health);
  s += "\n\n  Hydratation: " + std::to_string(hydration);
  s += "\n\n  Satiety: " + std::to_string(satiety);
  s += "\n\n  Rank: ";
  s += rank_title;
  s += "\n\n  EXP: " + std::to_string(exp);
  s += "\n\n  ";
  return s;
}

}  // namespace

// The span points into the constant table and stays valid. An empty one gives zero counters and an
// empty objective list.
std::span<const ObjectiveLine> mission_lines(int m) {
  if (m < 0 || m >= kMissionCount) return {};
  const auto& ml = kMissions[m];
  return {ml.lines.data(), static_cast<std::size_t>(ml.count)};
}

// Sizes are assigned, not added, so a mission must not name a kind twice. Mission 7 at rank 30
// gives 7 dogs, 4 runners and 3 walkers.
Counters mission_counters(int m, int rank) {
  Counters c{};
  for (const auto& line : mission_lines(m)) c[static_cast<int>(line.kind)] = group_size(line.group, rank);
  return c;
}

// Both operands are widened first, so neither the sum nor the product can overflow before
// saturation. Mission 3 at rank 12 gives 12 × 40 = 480.
int exp_reward(int m, int rank) { return saturate(std::int64_t{rank} * (std::int64_t{m} + 37)); }
int cash_reward(int m, int rank) { return saturate(std::int64_t{rank} * (std::int64_t{m} + 13)); }

int usable_mission_number(int stored) {
  if (stored >= 0 && stored < kMissionCount) return stored;
  engine::log::warning("Stored mission number " + std::to_string(stored) +
                       " names no mission (0-15); playing mission 0");
  return 0;
}

// A kind brought down to 0 keeps its line, so the numbering stays put during play.
std::string objective_list(int m, const Counters& counters) {
  std::string s;
  int k = 1;
  for (const auto& line : mission_lines(m)) {
    s += std::to_string(k++);
    s += ". Take down ";
    s += std::to_string(counters[static_cast<int>(line.kind)]);
    s += info(line.kind).noun;
  }
  return s;
}

// Health is printed as it is, even below 0, while the two readouts below stop at 0.
std::string health_readout(int health) { return "Health: " + std::to_string(health); }
std::string stamina_readout(int hydration) { return "Stamina: " + std::to_string(std::max(hydration, 0)); }
std::string hunger_readout(int satiety) { return "Hunger: " + std::to_string(std::max(satiety, 0)); }

std::string play_stats_text(int health, int hydration, int satiety, std::string_view rank_title, int exp) {
  return stats_text(" ", health, hydration, satiety, rank_title, exp);
}
std::string end_stats_text(int health, int hydration, int satiety, std::string_view rank_title, int exp) {
  return stats_text("  ", health, hydration, satiety, rank_title, exp);
}

}  // namespace game::mission
