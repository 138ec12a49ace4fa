#pragma once
// The real mission of MissionPlay with a window to draw its pictures through: the play runs
// headless and only the frames a test pictures are drawn (software drawing of every frame of
// play is slow). The window's own events are not read: other tests' windows on the same display
// take its focus, which would pause the game, and only the test's touches should play. Needs a
// display (tools/run-tests gives it a virtual one); without one the test is skipped.
#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/image.h"
#include "support/mission_play.h"
#include "support/picture.h"

namespace road {

class MissionWindow : public MissionPlay {
 protected:
  void SetUp() override {
    if (!engine::platform::display_available()) GTEST_SKIP() << "no display";
    engine_.screen().report_size(1280, 720);
    engine::platform::WindowOptions o;
    std::string error;
    window_ = engine::platform::Window::open(engine_, o, error);
    if (!window_) GTEST_SKIP() << "no window: " << error;
    engine_.set_headless(true);
  }
  ~MissionWindow() override { window_.reset(); }

  // This frame as drawn, kept as `name` when REVENANT_SHOTS_DIR asks for pictures.
  engine::Image shot(const std::string& name) { return testing_support::draw_picture(engine_, *window_, kDt, name); }

  std::unique_ptr<engine::platform::Window> window_;
};

}  // namespace road
