// Running the executable's loop: headless, without a display, and taking a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "engine/platform/window.h"
#include "engine/render/image.h"
#include "engine/util/log.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Drives app::run in-process with hand-built Options and judges each run by its exit code, what it
// prints to stderr and the image file it leaves. Each test starts from options(), which fixes the
// seed and puts the data directory under the fixture's scratch directory, then sets the mode,
// frame count or output it needs. Console logging is off from the fixture's constructor to its
// destructor.
class GameAppTest : public ::testing::Test {
 protected:
  GameAppTest() { engine::log::set_console_enabled(false); }
  ~GameAppTest() override { engine::log::set_console_enabled(true); }
  app::Options options() const {
    app::Options o;
    o.data_dir = (dir_ / "data").string();
    o.seed_given = true;
    o.seed = 5;
    return o;
  }
  testing_support::ScratchDir scratch_;
  // Initialized from scratch_, so it must stay declared after it: members are built in declaration
  // order.
  fs::path dir_{scratch_.path};
};

// Hides the display variables for one test and puts them back.
class NoDisplay {
 public:
  NoDisplay() {
    for (const char* n : kNames) {
      const char* v = std::getenv(n);
      // The value is copied into a string before unsetenv, which may invalidate the pointer getenv
      // returned. A variable that was not set is kept as nullopt, so the destructor leaves it
      // unset rather than setting it to empty.
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  ~NoDisplay() {
    for (const auto& [n, v] : saved_)
      if (v) setenv(n, v->c_str(), 1);
  }

 private:
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(GameAppTest, HeadlessRunsItsFramesAndExits) {
  app::Options o = options();
  o.headless = true;
  o.frames = 10;
  EXPECT_EQ(app::run(o), app::kExitOk);
}

TEST_F(GameAppTest, WithoutADisplayItSaysSoInOneLineNamingTheWaysOut) {
  NoDisplay hide;
  app::Options o = options();
  o.windowed = true;
  o.frames = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::run(o), app::kExitNoDisplay);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
  // Counting newlines holds the message to a single line that ends in a newline.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(GameAppTest, BadRequestsAreRefused) {
  app::Options shot = options();
  shot.headless = true;
  shot.screenshot = (dir_ / "x.png").string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::run(shot), app::kExitUsage);  // a screenshot needs a window

  const fs::path script = dir_ / "bad.txt";
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // run opens it.
  std::ofstream(script) << "fly to the moon\n";
  app::Options scripted = options();
  scripted.headless = true;
  scripted.frames = 5;
  scripted.script = script.string();
  EXPECT_EQ(app::run(scripted), app::kExitUsage);
  // Ends the capture that spans both refused runs and drops the text; only the exit codes matter
  // here.
  testing::internal::GetCapturedStderr();
}

TEST_F(GameAppTest, TakesAScreenshotOfTheRequestedFrameAndExits) {
  if (!engine::platform::display_available()) GTEST_SKIP() << "no display";
  app::Options o = options();
  o.windowed = true;
  o.screenshot = (dir_ / "shot.png").string();
  o.at_frame = 3;
  ASSERT_EQ(app::run(o), app::kExitOk);
  const auto img = engine::read_png(o.screenshot);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->width, 1280);
  EXPECT_EQ(img->height, 720);

  // A run that ends before that frame writes nothing and says so.
  app::Options early = o;
  // A fresh name, because shot.png already exists from the first run and would defeat the check
  // below. The copied at_frame is 3, so stopping after 2 frames never reaches it.
  early.screenshot = (dir_ / "never.png").string();
  early.frames = 2;
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::run(early), app::kExitFailed);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(early.screenshot));
}

}  // namespace
