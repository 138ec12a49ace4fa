#pragma once
// A player for the mission scene that plays only with what a person holding the phone has:
// four fingers on the on-screen controls (the stick, the look field, FIRE, and one that taps
// buttons by name), and eyes on the screen. What it reads is what the screen shows: the enemy
// icons of the minimap (within its radius) and the marks of the enemy strip along the bottom
// edge, whether the crosshair lies on a zombie (the weapon's own ray, as the shot would go,
// and whether the player's aim assist has taken hold), the heads-up lines for health, hunger,
// thirst and rounds, the objective list and the end panel's headline. It knows the streets
// as a player who has walked them does (the level's navigation mesh gives the way between two
// places) and where it stands and looks; it never reads where a zombie is beyond what the
// minimap and the strip show.
//
// It thinks at the start of each frame, when the input is sampled, so it plays under any
// frame loop: the tests' headless one, or a window.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace bot {

// How a mission went, as the screen showed it.
struct Outcome {
  bool won = false;
  bool lost = false;
  double seconds = 0;  // [Units: s, game time] from the bot's first move to the headline
  int health = 0;      // the heads-up health when the mission ended
  int shots = 0;       // rounds fired (as the ammunition line counts them)
  int items_used = 0;  // consumables used from the bag
  int knife_swings = 0;
};

class Bot : public engine::System, public engine::InputSource {
 public:
  explicit Bot(engine::Engine& engine);
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Starts playing the mission on screen (the rifle should be in hand); until then, and after
  // the headline, the fingers stay off the screen.
  void start();
  bool playing() const { return playing_; }
  bool firing() const { return fire_.down; }
  const Outcome& outcome() const { return outcome_; }
  // A line about what it is doing, for a failing test's message.
  std::string status() const;

  void feed(engine::Input& input) override;

 private:
  // --- what the screen shows ---
  std::vector<engine::Vec2> minimap_enemies() const;  // world x, z of each enemy icon
  std::vector<float> strip_marks() const;             // world x of each strip mark
  int objectives_left() const;                        // the objective list's counts, summed
  bool crosshair_on_zombie(float* distance) const;
  bool assist_engaged() const;
  int readout(std::string_view object, std::string_view prefix) const;  // "Health: 80" → 80
  int rounds_loaded() const;
  int rounds_carried() const;
  bool knife_in_hand() const;
  bool shown(std::string_view object) const;
  engine::Vec3 feet() const;
  engine::Vec3 eye() const;
  float heading() const;  // of the body, degrees

  // --- deciding ---
  void think();
  void fight(engine::Vec2 target, float distance);
  void explore();
  engine::Vec2 stick_along_path(engine::Vec3 goal);
  engine::Vec2 stick_toward(engine::Vec3 direction) const;
  bool want_item(std::string& title) const;
  void next_waypoint();
  void note_kill(engine::Vec2 where);

  // --- the bag ---
  enum class BagStep { closed, opening, pick_slot, check_slot, closing };
  void bag_step();

  // --- fingers ---
  struct Finger {
    int id = 0;
    bool down = false;
    engine::Vec2 at{0, 0};
  };
  void feed_stick(engine::Input& in);
  void feed_look(engine::Input& in);
  void feed_fire(engine::Input& in);
  void feed_tap(engine::Input& in);
  std::optional<engine::Vec2> reachable_middle(std::string_view name) const;
  std::optional<engine::Vec2> look_landing_spot() const;
  void tap(std::string name) { tap_name_ = std::move(name); }
  void lift_all(engine::Input& in);

  engine::Engine& engine_;
  bool playing_ = false;
  Outcome outcome_;
  double started_at_ = 0;

  Finger stick_{81}, look_{82}, fire_{83}, tap_{84};
  engine::Vec2 push_{0, 0};
  engine::Vec2 stick_middle_{0, 0};
  std::optional<engine::Vec3> look_at_;
  bool look_lifted_ = false;
  bool want_fire_ = false;
  std::string tap_name_;

  // Exploring: the street crossings and mid-street points it means to see.
  std::vector<engine::Vec3> waypoints_;
  std::vector<bool> seen_;
  int waypoint_ = -1;
  std::vector<engine::Vec3> corners_;
  engine::Vec3 last_place_{0, 0, 0};
  double stuck_since_ = 0;
  double sidestep_until_ = 0;
  float sidestep_ = 1;
  // The last enemy seen on the minimap and when, to turn back toward it once it slips off.
  std::optional<engine::Vec2> last_seen_;
  double last_seen_at_ = -100;
  double target_since_ = 0;
  int frames_ = 0;
  int last_loaded_ = -1;
  int objectives_left_ = -1;
  std::vector<bool> dead_marks_;  // by the strip's child index: marks of bodies

  BagStep bag_ = BagStep::closed;
  std::string bag_wanted_;
  int bag_slot_ = 0;
  int bag_wait_ = 0;
  double bag_next_ = 0;
  std::string last_thought_;
};

}  // namespace bot
