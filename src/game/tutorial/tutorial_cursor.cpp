/*
 * Recomputes each frame whether the mouse is captured and overwrites the shared cursor_locked
 * flag, so a value written elsewhere lasts only until the next step. The phase, the finished
 * state, the time scale and the skip prompt must all agree before it locks.
 */
#include "game/tutorial/tutorial_cursor.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/tutorial/tutorial_menu.h"
#include "kit/shared_state.h"

namespace game {

bool TutorialCursor::practising(int phase) {
  switch (phase) {
    case 2: case 4: case 6: case 8: case 9: case 12: case 13: case 16: case 17: return true;
    default: return false;
  }
}

void TutorialCursor::step() {
  engine::Engine* e = engine();
  if (!e || !tutorial) return;
  const bool playing = practising(tutorial->tutorial_step_phase) && !tutorial->finished() && e->time().scale() > 0 &&
                       !(skip_prompt && skip_prompt->active_self());
  kit::shared(*e).cursor_locked = playing;
}

void TutorialCursor::remap_refs(engine::RefRemap& r) {
  r(tutorial);
  r(skip_prompt);
}

}  // namespace game
