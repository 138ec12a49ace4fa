/*
 * Compares the data folder's failure count with the one taken at start: the first rise fills and
 * shows the panel, and a later step hides it once showSeconds of unscaled time have passed. shown_
 * stays set after that, so further failures in the scene do not reopen the notice.
 */
#include "game/profile/save_problem_notice.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

namespace game {

std::string SaveProblemNotice::text_for(const std::string& reason) {
  std::string why = reason.empty() ? std::string("the data folder cannot be written") : reason;
  // Raises only an ASCII lower-case first letter; why[0] exists because an empty reason was
  // replaced above.
  if (why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 'a' + 'A');
  return "PROGRESS CANNOT BE SAVED\n" + why + ". Play goes on; what was saved before is kept.";
}

void SaveProblemNotice::start() {
  // Failures of earlier scenes were told there.
  seen_ = engine()->data_folder().failed_saves();
  if (panel) panel->set_active(false);
}

void SaveProblemNotice::step() {
  engine::Engine& e = *engine();
  const engine::DataFolder& folder = e.data_folder();
  if (!shown_ && folder.failed_saves() > seen_) {
    shown_ = true;
    shown_at_ = e.time().unscaled_now();
    if (message) message->text = text_for(folder.last_failure());
    if (panel) panel->set_active(true);
  } else if (shown_ && panel && panel->active_self() && e.time().unscaled_now() - shown_at_ >= showSeconds) {
    panel->set_active(false);
  }
}

void SaveProblemNotice::remap_refs(engine::RefRemap& r) {
  r(panel);
  r(message);
}

}  // namespace game
