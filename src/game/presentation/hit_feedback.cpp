#include "game/presentation/hit_feedback.h"

namespace game {

void HitFeedback::note_hit(bool kill) {
  ++hits_;
  last_kill_ = kill;
}

void HitFeedback::note_blow(engine::Vec3 from) {
  if (blows_.size() >= kMaxBlows) blows_.erase(blows_.begin());
  blows_.push_back({from, engine_.time().now()});
}

void HitFeedback::scene_replaced(engine::Scene& /*now_running*/) {
  // The counter only ever rises, so a reader that remembers the last figure it saw still reads
  // no hit; only the last scene's strikers are forgotten.
  last_kill_ = false;
  blows_.clear();
}

}  // namespace game
