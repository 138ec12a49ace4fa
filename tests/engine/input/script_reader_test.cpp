// Reading input scripts: every number checked for its range before it is converted, a script
// with nothing to play refused, and files that are not scripts refused without waiting.
#include "engine/input/script_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/input/script_player.h"
#include "engine/util/log.h"
#include "support/scratch.h"

namespace {

using engine::read_script;

// Each table line is read as a script of its own, so a case ends in either exactly one command or
// exactly one error, and a refused line must leave no command behind.
TEST(ScriptReader, NumbersOutOfRangeAreErrorsBeforeAnyConversion) {
  struct Case {
    const char* line;
    const char* error;  // empty: the line reads
  };
  // Limits are tried from both sides: 1000000000 frames read, 1000000001 do not. 1e39 fits a
  // double but not a float, whose largest value is about 3.4e38, and 1e999 is too large even for a
  // double, yet must be reported as out of range.
  const Case cases[] = {
      {"wait-frames 1e300", "'1e300' is out of range: frames are from 0 to 1000000000"},
      {"wait-frames 1000000000", ""},
      {"wait-frames 1000000001", "out of range"},
      {"wait-frames 2.5", "'2.5' is not a whole number of frames"},
      {"wait-frames -1", "out of range"},
      {"wait 1000000", ""},
      {"wait 1000000.5", "'1000000.5' is out of range: a time is from 0 to 1000000 seconds"},
      {"wait inf", "out of range"},
      {"wait nan", "'nan' is not a number of seconds"},
      {"wait 1e999", "out of range"},
      {"tap Go 1e300", "out of range"},
      {"touch 1e39 5", "'1e39' is out of range: a coordinate is within 1000000 either way"},
      {"touch -1000000% 1000000", ""},
      {"drag 0 0 0 1e7 1", "out of range"},
      {"scroll 1e300", "out of range"},
      {"scroll -3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const engine::ScriptRead r = read_script(c.line, "s.txt");
    if (*c.error == '\0') {
      // The message is evaluated only when the expectation fails, so front() is never called on an
      // empty list.
      EXPECT_TRUE(r.errors.empty()) << r.errors.front();
      EXPECT_EQ(r.commands.size(), 1u);
    } else {
      // Must be an ASSERT: it leaves the test before errors[0] is indexed on an empty list.
      ASSERT_EQ(r.errors.size(), 1u);
      EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
      EXPECT_TRUE(r.errors[0].starts_with("s.txt:1: ")) << r.errors[0];
      EXPECT_TRUE(r.commands.empty());
    }
  }
  EXPECT_EQ(read_script("wait-frames 1000000000", "s").commands.at(0).count, 1000000000);
}

TEST(ScriptReader, AScriptWithNothingToPlayOrPastItsBoundsIsRefused) {
  for (const char* text : {"", "\n\n", "# only a comment\n   \n"}) {
    const engine::ScriptRead r = read_script(text, "empty.txt");
    ASSERT_EQ(r.errors.size(), 1u) << text;
    EXPECT_EQ(r.errors[0], "empty.txt: holds nothing to play (no command, only blank lines and comments)");
  }
  std::string many;
  // Every line is wrong. The errors past kMaxErrors are folded into one closing line, hence the +
  // 1 below; 200000 - 199950 leaves 50 reported singly.
  for (int i = 0; i < 200000; ++i) many += "fly\n";
  const engine::ScriptRead wrong = read_script(many, "w");
  ASSERT_EQ(wrong.errors.size(), engine::kMaxErrors + 1);
  EXPECT_EQ(wrong.errors.back(), "w: and 199950 more wrong lines");
  // One byte over the limit. Unbounded, this text would be one long comment and also give a single
  // error, so the wording is what tells the two refusals apart.
  const engine::ScriptRead big = read_script(std::string(engine::kMaxScriptBytes + 1, '#'), "big");
  ASSERT_EQ(big.errors.size(), 1u);
  EXPECT_NE(big.errors[0].find("more than a script may hold"), std::string::npos);
}

TEST(ScriptReader, OnlyARegularFileIsReadAndNeverWaitedOn) {
  testing_support::ScratchDir dir;
  engine::log::set_console_enabled(false);
  engine::EngineConfig config;
  config.data_dir = dir.path + "/data";
  engine::Engine e(config);
  auto& player = e.system<engine::ScriptPlayer>();
  const std::string fifo = dir.path + "/fifo", folder = dir.path + "/folder", empty = dir.path + "/empty";
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the test
  // here instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(folder);
  testing_support::put(empty, "");
  struct Case {
    // Owns its text, because some paths are temporaries built in the table.
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {fifo, "cannot read the script: it is not a regular file"},
      {folder, "cannot read the script: it is a folder, not a file"},
      {dir.path + "/missing", "cannot read the script: there is no such file"},
      {empty, "holds nothing to play"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(player.load_file(c.path)) << c.path;
    // The same player takes all four paths, so a count of one also shows that each load drops the
    // errors of the one before.
    ASSERT_EQ(player.errors().size(), 1u);
    EXPECT_NE(player.errors()[0].find(c.error), std::string::npos) << player.errors()[0];
    EXPECT_TRUE(player.finished());
  }
  engine::log::set_console_enabled(true);
}

}  // namespace
