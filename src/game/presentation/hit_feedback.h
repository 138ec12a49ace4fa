#pragma once
// What the player's interface learns of the fight: the hits the player lands on zombies (and
// whether a hit was the killing one), and the blows zombies land on the player with where each
// striker stood. The zombie writes here; the hit marker and the damage indicator read it each
// frame, as the rest of the interface polls its state. A scene change forgets the fight.
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

class HitFeedback : public engine::System {
 public:
  static constexpr std::size_t kMaxBlows = 16;  // the newest are kept; a blow fades in about a second

  struct Blow {
    engine::Vec3 from{0, 0, 0};  // the striker's position at the blow
    double at = 0;               // [Units: s, game clock]
  };

  explicit HitFeedback(engine::Engine& e) : engine_(e) {}

  // A hit landed on a zombie; `kill` when it took the last of its health.
  void note_hit(bool kill);
  // A blow landed on the player from a striker standing at `from`.
  void note_blow(engine::Vec3 from);

  std::uint64_t hits() const { return hits_; }  // counts every hit, kills included
  bool last_hit_killed() const { return last_kill_; }
  // The most recent blows, oldest first.
  const std::vector<Blow>& blows() const { return blows_; }

  void scene_replaced(engine::Scene& now_running) override;

 private:
  engine::Engine& engine_;
  std::uint64_t hits_ = 0;
  bool last_kill_ = false;
  std::vector<Blow> blows_;
};

}  // namespace game
