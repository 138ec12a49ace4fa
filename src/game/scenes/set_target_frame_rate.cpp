#include "game/scenes/set_target_frame_rate.h"

#include "engine/core/engine.h"

namespace game {

void SetTargetFrameRate::wake() {
  engine()->screen().vsync_count = 0;
  apply_cap();
}

// Every frame, because anything may have changed the target since.
void SetTargetFrameRate::step() { apply_cap(); }

void SetTargetFrameRate::apply_cap() {
  engine::Screen& screen = engine()->screen();
  screen.target_frame_rate = screen.target_frame_rate >= 60 ? 60 : 30;
}

}  // namespace game
