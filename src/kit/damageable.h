#pragma once
// What the kit's weapons and grenades hit: anything that takes damage carries a component that
// implements this (the game's enemies do). Hits look it up on the hit collider's own object.
namespace kit {

class Damageable {
 public:
  virtual ~Damageable() = default;
  // One hit of `damage` whole points. [Limit: >= 0]
  virtual void ApplyHit(int damage) = 0;
};

}  // namespace kit
