/*
 * Spaces deadlines one period apart, counted from the previous deadline, so small delays do not
 * add up.
 */
#include "engine/platform/frame_pacer.h"

namespace engine::platform {

double FramePacer::period(int target_frame_rate, int vsync_count, bool has_window) {
  if (target_frame_rate > 0) return 1.0 / target_frame_rate;
  if (has_window && vsync_count > 0) return 0;
  return 1.0 / 60;
}

FramePacer::Clock::time_point FramePacer::next_deadline(Clock::time_point now, double period_seconds) {
  if (period_seconds <= 0) {
    started_ = false;
    return now;
  }
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_seconds));
  // At 60 frames a second, being 10 ms late keeps the rhythm; 20 ms late restarts it from now.
  if (!started_ || deadline_ + step < now) {
    deadline_ = now;
    started_ = true;
  }
  deadline_ += step;
  return deadline_;
}

}  // namespace engine::platform
