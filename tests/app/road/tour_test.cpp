// The pieces the screenshot tour stands on: the script's marks, their file names, and the
// options that ask for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/input/script_player.h"
#include "engine/util/log.h"
#include "support/headless_world.h"

namespace {

TEST(ShotFileName, KeepsPlainNamesAndNeverLeavesTheFolder) {
  struct Case {
    const char* mark;
    const char* file;
  };
  // Outer spaces are trimmed and inner ones become underscores. In "../../etc/passwd" the leading
  // dot and each slash turn into "_" while the other dots stay, giving "_._.._etc_passwd.png". A
  // blank mark yields an empty name, without even the extension.
  const Case cases[] = {
      {"3-loading", "3-loading.png"},
      {"  hub_store  ", "hub_store.png"},
      {"end.panel", "end.panel.png"},
      {"../../etc/passwd", "_._.._etc_passwd.png"},
      {".hidden", "_hidden.png"},
      {"world map", "world_map.png"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::shot_file_name(c.mark), c.file) << '"' << c.mark << '"';
}

class Marks : public testing_support::EngineTest {};

// Runs the script one frame at a time and empties the marks after each, so every entry of
// per_frame holds just the names logged in that frame. The plain log line between the two shots
// must add no name.
TEST_F(Marks, AreTakenInTheFrameTheScriptLogsThemAndOnlyOnce) {
  engine::log::set_console_enabled(false);
  auto& player = engine_.system<engine::ScriptPlayer>();
  app::ShotMarks marks(player);
  ASSERT_TRUE(player.load_text("log shot 1-intro\nlog something else\nwait-frames 2\nlog shot 2-title\n", "marks"));
  std::vector<std::vector<std::string>> per_frame;
  for (int i = 0; i < 5; ++i) {
    frames(1);
    per_frame.push_back(marks.take());
  }
  // Comes before the size assertion because a failed ASSERT leaves the test at once.
  engine::log::set_console_enabled(true);
  ASSERT_EQ(per_frame.size(), 5u);
  EXPECT_EQ(per_frame[0], std::vector<std::string>{"1-intro.png"});
  EXPECT_TRUE(per_frame[1].empty());
  int later = 0;
  // The exact frame of the second mark is left open; the count of 1 catches both a lost and a
  // repeated picture.
  for (std::size_t i = 1; i < per_frame.size(); ++i)
    for (const auto& name : per_frame[i]) {
      EXPECT_EQ(name, "2-title.png");
      ++later;
    }
  EXPECT_EQ(later, 1);
}

TEST(TourOptions, ParseAndAreRefusedWhereTheyCannotWork) {
  const app::ParseResult ok = app::parse_options({"--shots", "out", "--aim-assist", "--script", "road.txt"});
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  EXPECT_EQ(ok.options.shots_dir, "out");
  EXPECT_TRUE(ok.options.aim_assist);
  EXPECT_FALSE(app::parse_options({"--shots"}).error.empty());
  EXPECT_FALSE(app::parse_options({"--shots", ""}).error.empty());
  EXPECT_NE(app::usage().find("--shots DIR"), std::string::npos);
  EXPECT_NE(app::usage().find("--aim-assist"), std::string::npos);

  const std::string dir = testing_support::fresh_data_dir();
  // Copies the accepted options, script included, so headless mode is what gets this run refused.
  app::Options headless = ok.options;
  headless.headless = true;
  headless.data_dir = dir;
  // One capture spans both refused runs, so err holds both messages.
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::run(headless), app::kExitUsage);  // pictures need a window
  app::Options no_script;
  no_script.shots_dir = dir + "/shots";
  no_script.windowed = true;
  no_script.data_dir = dir;
  EXPECT_EQ(app::run(no_script), app::kExitUsage);  // nothing would mark a picture
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--shots needs a window"), std::string::npos) << err;
  EXPECT_NE(err.find("give it a script"), std::string::npos) << err;
  // With an error code, a failed cleanup does not throw out of the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
