#pragma once
// Keeps the loop to the screen's target frame rate by sleeping until each frame's deadline.
// A loop that falls more than a frame behind starts counting afresh instead of rushing to catch
// up.
#include <chrono>

namespace engine::platform {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // [Units: s] time per frame: 1 / target when a target is set; otherwise none when vertical
  // synchronisation already paces a window, else 60 frames a second so the loop does not spin.
  static double period(int target_frame_rate, int vsync_count, bool has_window);

  // The moment the next frame may start, given the time now.
  Clock::time_point next_deadline(Clock::time_point now, double period_seconds);

 private:
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace engine::platform
