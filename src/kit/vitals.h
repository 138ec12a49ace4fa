#pragma once
// The player's vitals: health, satiety, hydration and stamina, the profile values the game keeps
// on the player (money, rank, EXP), the hunger-and-thirst system and the player's dead flag.
//
// The field names are the ones the profile's player record uses. The game writes them directly
// (loading the profile fills them; the mission switches consumption on; the tutorial writes
// hydration), and reads them for its readouts.
//
// Every frame, outside the hub:
//   - while `useConsumeSystem` is on, once the game clock has passed `satietyTimer` +
//     `satietySubstractionRate`, satiety falls by 1 and the timer restarts at the current game
//     time; a satiety already at 0 or less is first set to 0 and health loses `hungerDamage`
//     (so satiety then reads -1). Hydration follows the same rule with its own fields.
//   - health is kept in [0, 100], whether consumption is on or not.
// While `useConsumeSystem` is on (in any scene), satiety and hydration above 100 are set back
// to 100.
#include <string>

#include "engine/core/component.h"
#include "engine/physics/trigger_listener.h"

namespace kit {

class PlayerVitals : public engine::Cloneable<PlayerVitals>, public engine::TriggerListener {
 public:
  int health = 100;                          // [Limit: 0..100 outside the hub]
  bool useConsumeSystem = true;              // hunger and thirst run
  int hydratation = 100;                     // [Limit: <= 100 while consumption runs]
  float hydratationSubstractionRate = 3;     // [Units: s per point] [Limit: >= 0]
  int thirstDamage = 1;                      // health lost per step at the bottom of hydration
  float hydratationTimer = 0;                // [Units: s, game clock] last hydration step
  int satiety = 100;                         // [Limit: <= 100 while consumption runs]
  float satietySubstractionRate = 5;         // [Units: s per point] [Limit: >= 0]
  int hungerDamage = 1;                      // health lost per step at the bottom of satiety
  float satietyTimer = 0;                    // [Units: s, game clock] last satiety step
  int stamina = 100;                         // [Limit: 0..100] spent by running
  int money = 0;
  int rank = 1;
  int expn = 0;                              // EXP gathered toward the next rank

  // The scene whose vitals never drain nor clamp (the hub keeps the profile, not a body).
  std::string hub_scene_name = "Menu";
  // Set when the player enters a trigger tagged "tutorial1" (the tutorial's first marker).
  bool first_target_reached = false;

  // Whole points; the per-frame clamp keeps health in range outside the hub.
  void add_health(int points) { health += points; }
  void add_satiety(int points) { satiety += points; }
  void add_hydratation(int points) { hydratation += points; }
  void add_stamina(int points);
  // A hit on the player: health loses `damage` whole points.
  void apply_damage(int damage);

  // The scene is the hub (by the name of the scene the vitals live in).
  bool in_hub() const;
  // The player's shared dead flag (app-wide, cleared when a scene's vitals wake).
  bool is_dead() const;

  // The player's body entered a trigger with this tag.
  void on_trigger_tag(const std::string& tag);
  void on_trigger_enter(engine::Collider& other) override;

  void wake() override;
  void step() override;
};

}  // namespace kit
