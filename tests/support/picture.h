#pragma once
// One frame of a headless test drawn through a real window and read back: the tests that check
// pixels run headless between their pictures, since software drawing of every frame is slow.
// With REVENANT_SHOTS_DIR set, the picture is also kept there as NAME.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"

namespace testing_support {

inline engine::Image draw_picture(engine::Engine& eng, engine::platform::Window& window, double dt,
                                  const std::string& name) {
  eng.set_headless(false);
  eng.run_frame(dt);
  eng.set_headless(true);
  engine::Image img = window.renderer().read_pixels();
  window.present();
  if (const char* dir = std::getenv("REVENANT_SHOTS_DIR")) {
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(engine::write_png((std::filesystem::path(dir) / (name + ".png")).string(), img, error)) << error;
  }
  return img;
}

}  // namespace testing_support
