#pragma once
// Frame time. Scaled time is unscaled time times the time scale; the game clock counts scaled
// seconds since the engine started, so at a time scale of 0 it stands still.
#include <cstdint>

namespace engine {

class Time {
 public:
  float delta() const { return static_cast<float>(delta_); }                  // [Units: s] scaled
  float unscaled_delta() const { return static_cast<float>(unscaled_delta_); }  // [Units: s]
  // The frame time exactly as the frame was given it (a recording keeps it). [Units: s]
  double unscaled_delta_exact() const { return unscaled_delta_; }
  float scale() const { return scale_; }
  void set_scale(float s) { scale_ = s < 0 ? 0 : s; }                          // [Limit: >= 0]
  double now() const { return clock_; }                 // [Units: s] scaled, since start
  double unscaled_now() const { return unscaled_clock_; }  // [Units: s]
  std::uint64_t frame() const { return frame_; }        // frames begun since start

  // Called by the engine once at the start of each frame.
  void begin_frame(double unscaled_dt) {
    unscaled_delta_ = unscaled_dt;
    delta_ = unscaled_dt * scale_;
    clock_ += delta_;
    unscaled_clock_ += unscaled_dt;
    ++frame_;
  }

 private:
  double delta_ = 0;
  double unscaled_delta_ = 0;
  float scale_ = 1;
  double clock_ = 0;
  double unscaled_clock_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
