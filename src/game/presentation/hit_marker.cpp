/*
 * Shows a short-lived mark whenever the hit counter in HitFeedback differs from the figure last
 * seen. start takes the current count as its baseline, step switches, ages or ends the mark, and
 * show resets the age and both groups' alpha on each switch. While a mark is up, step also places
 * its ticks and fades its group by age.
 */
#include "game/presentation/hit_marker.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/hit_feedback.h"

namespace game {

namespace {

// Unit vectors at 45°, so a gap is the true distance from the middle: 12 puts a tick about 8.5 out
// on each axis.
constexpr engine::Vec2 kDiagonals[4] = {{0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {-0.7071f, -0.7071f}, {0.7071f, -0.7071f}};

}  // namespace

void HitMarker::start() {
  // Hits of an earlier scene are not this one's.
  seen_hits_ = engine()->system<HitFeedback>().hits();
  show(Shown::none);
}

void HitMarker::show(Shown s) {
  shown_ = s;
  age_ = 0;
  if (hit_group) hit_group->alpha = s == Shown::hit ? 1.0f : 0.0f;
  if (kill_group) kill_group->alpha = s == Shown::kill ? 1.0f : 0.0f;
}

float HitMarker::alpha() const {
  const float length = shown_ == Shown::kill ? kill_seconds : shown_ == Shown::hit ? hit_seconds : 0;
  // Covers no mark as well as a length of zero, which would otherwise be a divisor. With 0.25 s,
  // an age of 0.1875 gives 2 × 0.25 = 0.5.
  if (length <= 0) return 0;
  // Full for the first half, then gone by the end.
  return std::clamp(2 * (1 - age_ / length), 0.0f, 1.0f);
}

void HitMarker::place_ticks(std::array<engine::ui::RectTransform*, 4>& ticks, float gap) {
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if (ticks[i]) ticks[i]->anchored_position = kDiagonals[i] * gap;
}

void HitMarker::step() {
  const HitFeedback& feedback = engine()->system<HitFeedback>();
  if (feedback.hits() != seen_hits_) {
    // Storing the count even when a kill's mark blocks the hit keeps that hit from showing late,
    // after the mark ends.
    seen_hits_ = feedback.hits();
    if (feedback.last_hit_killed())
      show(Shown::kill);
    else if (shown_ != Shown::kill)
      show(Shown::hit);
  } else if (shown_ != Shown::none) {
    age_ += engine()->time().delta();
    if (age_ >= (shown_ == Shown::kill ? kill_seconds : hit_seconds)) show(Shown::none);
  }
  if (shown_ == Shown::none) return;
  const float length = shown_ == Shown::kill ? kill_seconds : hit_seconds;
  // The spring closes over the first third of the mark's time.
  const float out = spring * std::clamp(1 - 3 * age_ / std::max(length, 1e-3f), 0.0f, 1.0f);
  if (shown_ == Shown::kill) {
    place_ticks(kill_ticks, kill_gap + out);
    if (kill_group) kill_group->alpha = alpha();
  } else {
    place_ticks(hit_ticks, hit_gap + out);
    if (hit_group) hit_group->alpha = alpha();
  }
}

void HitMarker::remap_refs(engine::RefRemap& r) {
  r(hit_group);
  r(kill_group);
  for (auto*& t : hit_ticks) r(t);
  for (auto*& t : kill_ticks) r(t);
}

}  // namespace game
