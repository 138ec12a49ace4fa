/*
 * Turns the controller's rising hit count into feedback: new hits are reported to HitFeedback, and
 * the one that reaches kShotsToHit starts a hinge rotation that runs on game time.
 */
#include "game/tutorial/tutorial_target.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/presentation/hit_feedback.h"
#include "game/tutorial/tutorial_menu.h"

namespace game {

// Hits counted before this start are taken as seen, so they leave no mark.
void TutorialTarget::start() { seen_hits_ = menu ? menu->shots_fired : 0; }

void TutorialTarget::step() {
  engine::Engine* e = engine();
  if (!menu || !e) return;
  const int counted = menu->shots_fired;
  if (counted > seen_hits_) {
    const bool last = !falling_ && counted >= tutorialMenu::kShotsToHit;
    e->system<HitFeedback>().note_hit(last);
    falling_ = falling_ || last;
    seen_hits_ = counted;
  }
  if (!falling_ || !hinge || fall_age_ >= fall_time) return;
  fall_age_ += e->time().delta();
  // Slow off the hinge and fast at the end, as a falling board goes.
  const float t = fall_time > 0 ? std::clamp(fall_age_ / fall_time, 0.0f, 1.0f) : 1.0f;
  // Halfway through, t is 0.5 and a quarter of the angle is reached: -21.5 of -86 degrees.
  hinge->transform().set_local_euler_angles({fall_angle * t * t, 0, 0});
}

void TutorialTarget::remap_refs(engine::RefRemap& r) {
  r(menu);
  r(hinge);
}

}  // namespace game
