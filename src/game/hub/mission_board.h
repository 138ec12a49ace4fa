#pragma once
// The missions the world map offers, as data and rules: 16 mission numbers (0..15), each with a
// grade prefix, two code letters, one to three enemy objectives scaled by the player's rank,
// rank-scaled rewards and a camera target over the map. The board is 2 to 4 of the map's
// mission points, drawn at random and kept in the preference store as their positions in the
// hub's list of points, joined by ",".
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Random;
}

namespace game {

inline constexpr int kMissionCount = 16;  // mission numbers 0..15
inline bool is_mission_number(int m) { return m >= 0 && m < kMissionCount; }

// --- enemy kinds, in template order (mission set-up creates them by this index) ---
enum class EnemyKind { walker = 0, crawler = 1, arms_dealer = 2, dog = 3, soldier = 4, runner = 5 };

// "Zombie Walker", "Arms Dealer", ...: the name the objective text uses.
std::string_view enemy_display_name(EnemyKind kind);

// --- titles ---
// "Rank F \n Mission " and so on: fixed per mission number.
extern const std::array<std::string_view, kMissionCount> kGradePrefixes;
// Letters m and m + 2 of the alphabet (wrapping after Z): "AC" for 0, "PR" for 15.
std::string mission_code(int m);
// Grade prefix, rank, code: "Rank F \n Mission 3AC" for mission 0 at rank 3. Nothing for a
// number outside 0..15.
std::optional<std::string> mission_title(int m, int rank);
// Every line break replaced by "-": how a title reads on one line (lists, hand-over).
std::string one_line(std::string_view title);

// --- objectives and rewards ---
// Counts by the player's rank: R ÷ 5 + 1, R ÷ 10 + 1, R ÷ 15 + 1 (division toward zero).
enum class CountRule { per5, per10, per15 };
int objective_count(CountRule rule, int rank);

struct ObjectiveSpec {
  EnemyKind kind;
  CountRule rule;
};
struct Objective {
  EnemyKind kind;
  int count;
};
// The objectives of mission m at a rank, in order; empty for a number outside 0..15.
std::vector<Objective> mission_objectives(int m, int rank);
// The mission panel's objective text: "Take down 3 Zombie Dog(s) \n\nTake down ... \n\nRewards:".
// Nothing for a number outside 0..15.
std::optional<std::string> objective_text(int m, int rank);

// R × (37 + m) EXP and R × (13 + m) money; computed for any m, saturated to 32 bits.
int exp_reward(int m, int rank);
int cash_reward(int m, int rank);

// --- camera targets over the world map ---
struct MapTarget {
  int x, y, z;
};
extern const std::array<MapTarget, kMissionCount> kMissionCameraTargets;

// --- the board ---
inline constexpr int kBoardMinSize = 2;
inline constexpr int kBoardMaxSize = 4;
inline constexpr int kBoardDrawLimit = 15;  // values drawn from 0..14; 0 is never accepted

// Draws 2, 3 or 4 distinct indices from 1 to 14, in random order. The list starts as zeros and
// each place redraws while its value is already in the list, so 0 never gets in.
std::vector<int> draw_board(engine::Random& random);
// Parses a stored board: pieces split at ",", each a decimal 32-bit integer (spaces around it
// and a sign allowed). A piece that does not parse is skipped with the logged error
// "Value in string was not an int." and the reason.
std::vector<int> parse_board(std::string_view stored);
// "5,12,3".
std::string join_board(const std::vector<int>& board);
// The mission list panel: for every point in map order, once per board entry that names it,
// " k. " + its title on one line + "\n\n", k counting from 1. Entries naming no point are left
// out.
std::string mission_list_text(const std::vector<std::string>& point_titles, const std::vector<int>& board);

}  // namespace game
