/*
 * Exercises Prefs, which keeps ints, floats and strings by key in prefs.json inside a DataFolder.
 * The file is loaded when a Prefs is constructed and written again by each set or delete, so tests
 * check what was stored by opening another Prefs on the same folder. One test does this across two
 * processes. The others cover defaults, the exact file text, whole files that cannot be used and
 * single entries that cannot.
 */
#include "engine/persist/prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/persist/data_folder.h"
#include "engine/util/log.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::Prefs;
using engine::log::Capture;
using engine::log::Level;

using ScratchFolder = testing_support::ScratchDir;
using testing_support::slurp;
using testing_support::put;

TEST(Prefs, ValuesSurviveARestartOfTheProcess) {
  ScratchFolder dir;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which runs no destructors: its copy of dir does not delete the
  // folder the parent still needs, and nothing is written by clean-up. Its exit status carries the
  // result of save().
  if (child == 0) {
    // The child is the earlier run of the game: it writes and exits without any clean-up.
    DataFolder folder(dir.path);
    Prefs prefs(folder);
    prefs.set_int("which_resolution", 3);
    prefs.set_int("is_muted", 0);
    prefs.set_int("is_muted", 1);
    prefs.set_float("volume", 225 / 255.0f);
    prefs.set_float("tiny", 7.038531e-26f);
    prefs.set_string("transfer_mission_value_title", "   Rank A - Mission 1AE   ");
    prefs.set_string("quote", "say \"hi\"\n\xC3\xA9");
    prefs.set_string("temporary", "x");
    prefs.delete_key("temporary");
    prefs.set_int("missionsstored", 1);
    prefs.set_string("missionsstored", "3,6,8");  // a key changes type when set again
    ::_exit(prefs.save() ? 0 : 1);
  }
  int status = 0;
  // Waiting makes sure the child has finished writing before the parent opens the folder.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  DataFolder folder(dir.path);
  Capture log;
  Prefs prefs(folder);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(prefs.get_int("which_resolution"), 3);
  // The default of 7 differs from both values that were set, so a lost key would show up here.
  EXPECT_EQ(prefs.get_int("is_muted", 7), 1);
  EXPECT_EQ(prefs.get_float("volume"), 225 / 255.0f);
  EXPECT_EQ(prefs.get_float("tiny"), 7.038531e-26f);
  EXPECT_EQ(prefs.get_string("transfer_mission_value_title"), "   Rank A - Mission 1AE   ");
  EXPECT_EQ(prefs.get_string("quote"), "say \"hi\"\n\xC3\xA9");
  EXPECT_FALSE(prefs.has_key("temporary"));
  EXPECT_EQ(prefs.get_string("missionsstored"), "3,6,8");
  // Setting the string removed the int of the same name, so the caller's default comes back.
  EXPECT_EQ(prefs.get_int("missionsstored", -5), -5);
}

TEST(Prefs, AbsentOrOtherTypeGivesCallersDefault) {
  ScratchFolder dir;
  DataFolder folder(dir.path);
  Prefs prefs(folder);
  prefs.set_int("welcome_gift", 1);
  prefs.set_string("LastDateSpun", "2024-02-29");
  EXPECT_TRUE(prefs.has_key("welcome_gift"));
  EXPECT_FALSE(prefs.has_key("tutorial_first"));
  EXPECT_EQ(prefs.get_int("tutorial_first", 4), 4);
  // No conversion takes place between types: the stored int 1 is given neither as 1.0 nor as "1".
  EXPECT_EQ(prefs.get_float("welcome_gift", 2.5f), 2.5f);
  EXPECT_EQ(prefs.get_string("welcome_gift", "none"), "none");
  EXPECT_EQ(prefs.get_int("LastDateSpun", -1), -1);
  EXPECT_EQ(prefs.get_string("LastDateSpun", "0000-00-00"), "2024-02-29");
}

TEST(Prefs, FileIsReadableJsonAndDeletesAreWrittenThrough) {
  ScratchFolder dir;
  DataFolder folder(dir.path);
  Prefs prefs(folder);
  prefs.set_string("AdsEnabled", "Yes");
  prefs.set_int("which_resolution", 3);
  prefs.set_int("is_muted", 1);
  prefs.set_float("volume", 1);
  // Keys are sorted within their section, whatever the order of the calls: is_muted was set after
  // which_resolution but comes first.
  EXPECT_EQ(slurp(prefs.file()),
            "{\n"
            "  \"version\": 1,\n"
            "  \"ints\": {\n"
            "    \"is_muted\": 1,\n"
            "    \"which_resolution\": 3\n"
            "  },\n"
            "  \"floats\": {\n"
            "    \"volume\": 1.0\n"
            "  },\n"
            "  \"strings\": {\n"
            "    \"AdsEnabled\": \"Yes\"\n"
            "  }\n"
            "}\n");

  prefs.delete_key("is_muted");
  // A fresh Prefs knows only what is in the file, so this shows that the delete was written
  // without a call to save().
  EXPECT_FALSE(Prefs(folder).has_key("is_muted"));
  EXPECT_TRUE(Prefs(folder).has_key("which_resolution"));
  prefs.delete_all();
  // The version and the three empty sections stay; a file without a version would be set aside at
  // the next load.
  EXPECT_EQ(slurp(prefs.file()), "{\n  \"version\": 1,\n  \"ints\": {},\n  \"floats\": {},\n  \"strings\": {}\n}\n");
}

TEST(Prefs, UnusableFileIsSetAsideAndDefaultsReturned) {
  const char* cases[] = {
      "not json at all",
      "{\"version\": 1, \"ints\": {\"is_muted\": 1",  // torn in the middle
      "",
      "[1, 2]",
      "{\"ints\": {\"is_muted\": 1}}",                  // no version
      "{\"version\": 2, \"ints\": {\"is_muted\": 1}}",  // written by a newer game
      "{\"version\": 1, \"ints\": [\"is_muted\", 1]}",
      "{\"version\": 1, \"strings\": \"Yes\"}",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    ScratchFolder dir;
    DataFolder folder(dir.path);
    const std::string file = folder.path() + "/prefs.json";
    put(file, text);
    // Takes the first number, so the broken file has to go to .bad-2 and must not replace this
    // copy.
    put(file + ".bad-1", "an earlier broken file");

    // Has to exist before the Prefs, because loading, and so the error, happens in its
    // constructor.
    Capture log;
    Prefs prefs(folder);
    EXPECT_EQ(log.count(Level::error, "prefs.json"), 1u);
    // Some of the cases do hold a readable is_muted, yet nothing is taken from a file that is
    // rejected as a whole.
    EXPECT_FALSE(prefs.has_key("is_muted"));
    EXPECT_EQ(prefs.get_int("is_muted", 1), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(slurp(file + ".bad-1"), "an earlier broken file");
    EXPECT_EQ(slurp(file + ".bad-2"), text);

    // The next write starts a fresh file; the kept copies stay.
    prefs.set_int("is_muted", 0);
    // Reads 0 although the default is 1, so the value must come from the new file.
    EXPECT_EQ(Prefs(folder).get_int("is_muted", 1), 0);
    EXPECT_EQ(slurp(file + ".bad-2"), text);
  }
}

TEST(Prefs, EntriesOfWrongTypeAreSkippedTheRestKept) {
  ScratchFolder dir;
  DataFolder folder(dir.path);
  put(folder.path() + "/prefs.json", R"({
    "version": 1,
    "ints": {"a": 1, "b": "x", "c": 2.5, "d": 3000000000, "e": 4.0, "f": null},
    "floats": {"g": 1.5, "h": 2, "i": true, "j": 1e39, "a": 9.0},
    "strings": {"s": "t", "u": 3},
    "extra": {}
  })");
  Capture log;
  Prefs prefs(folder);
  EXPECT_EQ(log.count(Level::error), 0u);
  // In "ints", a string, a fraction, a number above 2147483647 and null are refused, while 4.0
  // passes as 4. In "floats", true and 1e39 are refused, while 2 passes. With u, the repeated key
  // and the unknown section that makes nine.
  EXPECT_EQ(log.count(Level::warning), 9u);  // b c d f i j u, the second "a", "extra"
  EXPECT_TRUE(log.contains("\"extra\""));
  // The entry read first wins: the int stays and the float 9.0 under the same key is dropped.
  EXPECT_EQ(prefs.get_int("a"), 1);
  EXPECT_EQ(prefs.get_int("e"), 4);
  EXPECT_EQ(prefs.get_float("g"), 1.5f);
  EXPECT_EQ(prefs.get_float("h"), 2.0f);
  EXPECT_EQ(prefs.get_string("s"), "t");
  for (const char* skipped : {"b", "c", "d", "f", "i", "j", "u"}) EXPECT_FALSE(prefs.has_key(skipped)) << skipped;
  // Bad entries alone do not cause the file to be set aside.
  EXPECT_FALSE(fs::exists(folder.path() + "/prefs.json.bad-1"));
}

}  // namespace
