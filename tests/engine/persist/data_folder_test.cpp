/*
 * Exercises DataFolder on real files: where the folder is placed, how write_text replaces a file,
 * what reading gives back and which name set_aside picks. Each test builds its own ScratchDir
 * first and opens a DataFolder inside it, so no files are shared between tests. Failures are
 * provoked by putting a directory where a file has to go, or by naming a folder that does not
 * exist. Such tests check both the files left on disk and the lines gathered by Capture.
 */
#include "engine/persist/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/util/log.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::log::Capture;
using engine::log::Level;

using testing_support::ScratchDir;
using testing_support::slurp;
using testing_support::put;

// Sets or clears an environment variable for one scope.
struct EnvVar {
  std::string name;
  // Stays empty when the variable was not set at all, so the destructor can tell that from a
  // variable set to an empty string.
  std::optional<std::string> saved;
  EnvVar(std::string n, const char* value) : name(std::move(n)) {
    // The old value is copied before the environment changes, because the pointer from getenv may
    // no longer be valid after setenv or unsetenv.
    if (const char* old = std::getenv(name.c_str())) saved = old;
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }
  ~EnvVar() {
    if (saved) ::setenv(name.c_str(), saved->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};

TEST(DataFolder, DefaultPathFollowsXdgThenHomeAndIsCreated) {
  ScratchDir dir;
  const std::string xdg = dir.path + "/xdg";
  const std::string home = dir.path + "/home";
  struct Case {
    // Null means the variable is unset, which is a different case from the empty string.
    const char* xdg;
    std::string expected;
  };
  // A relative XDG_DATA_HOME is invalid and falls back to HOME.
  const Case cases[] = {{xdg.c_str(), xdg + "/revenant"},
                        {nullptr, home + "/.local/share/revenant"},
                        {"", home + "/.local/share/revenant"},
                        {"relative/dir", home + "/.local/share/revenant"}};
  EnvVar home_var("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    // Lives for one pass of the loop and must come before the DataFolder calls below, which read
    // the environment.
    EnvVar xdg_var("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DataFolder::default_path(), c.expected);
    DataFolder folder;
    EXPECT_EQ(folder.path(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST(DataFolder, GivenPathIsCreatedWithParentsAndLosesTrailingSlash) {
  ScratchDir dir;
  DataFolder folder(dir.path + "/a/b/");
  EXPECT_EQ(folder.path(), dir.path + "/a/b");
  EXPECT_TRUE(fs::is_directory(dir.path + "/a/b"));
}

TEST(DataFolder, WriteReplacesWholeFileAndReadsBackExactly) {
  ScratchDir dir;
  DataFolder folder(dir.path);
  const std::string file = folder.path() + "/Menu_playerData";
  EXPECT_FALSE(folder.exists(file));

  // At 39 bytes this is longer than the 26 that follow, so a write that did not cut the file down
  // would leave a visible tail.
  ASSERT_TRUE(folder.write_text(file, "a much longer first version of the file"));
  // The length is given because the text holds a zero byte, where a plain C string would end: 21
  // bytes up to the line break, the zero, then "tail" makes 26.
  const std::string text("{\"name\":\"S\xC3\xA9verine\"}\n\0tail", 26);
  ASSERT_TRUE(folder.write_text(file, text));
  EXPECT_TRUE(folder.exists(file));
  EXPECT_EQ(folder.read_text(file), text);
  EXPECT_FALSE(fs::exists(DataFolder::temporary_name(file)));

  // An empty file reads back as an empty string, not as nullopt, which stands for no readable
  // file.
  ASSERT_TRUE(folder.write_text(file, ""));
  EXPECT_EQ(folder.read_text(file), "");
}

TEST(DataFolder, FailedWriteLeavesOldFileWhole) {
  // A directory squatting on the temporary name makes the write fail at its first step, even
  // for root, which ignores permission bits.
  ScratchDir dir;
  DataFolder folder(dir.path);
  const std::string file = folder.path() + "/Menu_inventoryData";
  const std::string old_text = "{\"itemNames\":[\"Water\"]}";
  ASSERT_TRUE(folder.write_text(file, old_text));
  fs::create_directory(DataFolder::temporary_name(file));
  // A directory with something in it cannot be cleared by a plain remove, and the content shows
  // later that the failed write left it alone.
  put(DataFolder::temporary_name(file) + "/keep", "x");

  Capture log;
  EXPECT_FALSE(folder.write_text(file, "{\"itemNames\":[]}"));
  EXPECT_EQ(log.count(Level::error, file), 1u);
  EXPECT_EQ(slurp(file), old_text);
  EXPECT_EQ(slurp(DataFolder::temporary_name(file) + "/keep"), "x");

  // Once the obstacle is gone, saving works again.
  fs::remove_all(DataFolder::temporary_name(file));
  EXPECT_TRUE(folder.write_text(file, "{\"itemNames\":[]}"));
  EXPECT_EQ(slurp(file), "{\"itemNames\":[]}");
}

TEST(DataFolder, FailedRenameRemovesItsTemporary) {
  // The rename is the last step: a directory in place of the target refuses it.
  ScratchDir dir;
  DataFolder folder(dir.path);
  const std::string file = folder.path() + "/Menu_weaponData";
  fs::create_directory(file);
  Capture log;
  EXPECT_FALSE(folder.write_text(file, "x"));
  EXPECT_EQ(log.count(Level::error, file), 1u);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_FALSE(fs::exists(DataFolder::temporary_name(file)));
}

TEST(DataFolder, WriteIntoMissingFolderFailsAndIsLogged) {
  ScratchDir dir;
  DataFolder folder(dir.path);
  // Only dir.path exists; write_text does not create the missing "gone" folder on the way.
  const std::string file = folder.path() + "/gone/Menu_playerData";
  Capture log;
  EXPECT_FALSE(folder.write_text(file, "x"));
  EXPECT_EQ(log.count(Level::error, "gone/Menu_playerData"), 1u);
}

TEST(DataFolder, ReadMissingIsQuietReadDirectoryIsAnError) {
  ScratchDir dir;
  DataFolder folder(dir.path);
  Capture log;
  EXPECT_EQ(folder.read_text(folder.path() + "/missing"), std::nullopt);
  EXPECT_TRUE(log.lines().empty());

  fs::create_directory(folder.path() + "/dir");
  EXPECT_FALSE(folder.exists(folder.path() + "/dir"));
  EXPECT_EQ(folder.read_text(folder.path() + "/dir"), std::nullopt);
  // Counts over the whole test: the missing file and the exists call on a directory add no error,
  // only the read of the directory does.
  EXPECT_EQ(log.count(Level::error), 1u);
}

TEST(DataFolder, SetAsideTakesFirstFreeNumberAndKeepsEarlierCopies) {
  ScratchDir dir;
  DataFolder folder(dir.path);
  const std::string file = folder.path() + "/prefs.json";
  put(file + ".bad-1", "older");
  put(file + ".bad-3", "oldest");
  put(file, "broken");

  // Number 1 is taken and 2 is free, so the gap is filled. With 1, 2 and 3 all taken, the second
  // call below gets 4.
  EXPECT_EQ(folder.set_aside(file), file + ".bad-2");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(slurp(file + ".bad-1"), "older");
  EXPECT_EQ(slurp(file + ".bad-2"), "broken");
  EXPECT_EQ(slurp(file + ".bad-3"), "oldest");

  put(file, "broken again");
  EXPECT_EQ(folder.set_aside(file), file + ".bad-4");

  Capture log;
  EXPECT_EQ(folder.set_aside(file), std::nullopt);  // nothing there any more
  EXPECT_EQ(log.count(Level::error), 1u);
}

}  // namespace
