// `--script` that cannot be played stops the run at once with a clear message and code 2, even
// headless, where it would otherwise run with nothing to do for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/util/log.h"
#include "support/scratch.h"

namespace {

TEST(ScriptOption, AScriptThatCannotBePlayedEndsTheRunWithCodeTwo) {
  testing_support::ScratchDir dir;
  const std::string fifo = dir.path + "/fifo.txt", folder = dir.path + "/folder.txt", empty = dir.path + "/empty.txt",
                    comments = dir.path + "/comments.txt", huge = dir.path + "/huge.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(folder);
  testing_support::put(empty, "");
  testing_support::put(comments, "# nothing but this\n\n");
  testing_support::put(huge, "wait-frames 1e300\n");
  struct Case {
    std::string script;
    const char* message;
  };
  const Case cases[] = {
      {fifo, "not a regular file"},
      {folder, "is a folder"},
      {empty, "holds nothing to play"},
      {comments, "holds nothing to play"},
      {huge, "out of range"},
      {dir.path + "/missing.txt", "no such file"},
  };
  engine::log::set_console_enabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    app::Options o;
    o.headless = true;  // no frame limit: a script that played nothing would never end
    o.data_dir = dir.path + "/data";
    o.script = c.script;
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::run(o), app::kExitUsage);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("revenant: " + c.script), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  engine::log::set_console_enabled(true);
  EXPECT_EQ(app::parse_options({"--script", ""}).error, "--script needs a file");
}

}  // namespace
