#pragma once
// The mark on the crosshair that tells a hit from a miss: four short white ticks on the
// diagonals for a hit that landed on a zombie, four longer red ones for the blow that killed
// it. The ticks spring out from the middle at the hit and settle as they fade, so a burst of
// hits reads as a flicker rather than a steady mark. A kill's mark is not cut short by the
// plain hits that follow it.
//
// The marker reads the hits the zombies report (hit_feedback.h) each frame; it needs no wiring
// to the weapons.
#include <array>
#include <cstdint>

#include "engine/core/component.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace game {

class HitMarker : public engine::Cloneable<HitMarker> {
 public:
  enum class Shown { none, hit, kill };

  // Each mark fades as one group; its ticks sit on the diagonals, up-right, up-left, down-left,
  // down-right, each placed from the middle along its own diagonal.
  engine::ui::CanvasGroup* hit_group = nullptr;
  engine::ui::CanvasGroup* kill_group = nullptr;
  std::array<engine::ui::RectTransform*, 4> hit_ticks{};
  std::array<engine::ui::RectTransform*, 4> kill_ticks{};
  float hit_seconds = 0.25f;   // [Units: s, game time] a hit's mark, fading over its second half
  float kill_seconds = 0.6f;   // [Units: s, game time]
  float hit_gap = 12;          // [Units: canvas units] from the middle to a tick's centre, settled
  float kill_gap = 16;         // [Units: canvas units]
  float spring = 7;            // [Units: canvas units] further out at the moment of the hit

  Shown shown() const { return shown_; }
  float alpha() const;  // of the mark shown; 0 when none

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void show(Shown s);
  void place_ticks(std::array<engine::ui::RectTransform*, 4>& ticks, float gap);
  std::uint64_t seen_hits_ = 0;
  Shown shown_ = Shown::none;
  float age_ = 0;  // [Units: s] since the mark shown appeared
};

}  // namespace game
