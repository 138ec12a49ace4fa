// Saves of several files at once: they land together, a crash at any step leaves them as before
// or as after, and the next start finishes or rolls back what was cut short.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/persist/data_folder.h"
#include "engine/persist/prefs.h"
#include "engine/util/log.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::log::Capture;
using engine::log::Level;
using testing_support::put;
using testing_support::ScratchDir;
using testing_support::slurp;

class Transaction : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return dir.path + "/" + name; }
  bool has(const std::string& name) const { return fs::exists(fs::symlink_status(at(name))); }
  void put_all(const std::string& a, const std::string& b, const std::string& c) {
    put(at("a"), a);
    put(at("b"), b);
    put(at("c"), c);
  }
  // Writes a, b and c as one save.
  bool save_all(DataFolder& folder, const std::string& a, const std::string& b, const std::string& c) {
    const std::uint64_t failures = folder.failed_saves();
    {
      DataFolder::Transaction t = folder.transaction();
      folder.write_text(at("a"), a);
      folder.write_text(at("b"), b);
      folder.write_text(at("c"), c);
    }
    return folder.failed_saves() == failures;
  }

  ScratchDir dir;
};

TEST_F(Transaction, NothingLandsUntilTheOutermostClosesThenAllDoAndTheJournalGoes) {
  DataFolder folder(dir.path);
  put_all("a0", "b0", "c0");
  {
    DataFolder::Transaction outer = folder.transaction();
    {
      DataFolder::Transaction inner = folder.transaction();
      folder.write_text(at("a"), "a1");
      folder.write_text(at("b"), "b1");
    }
    EXPECT_EQ(slurp(at("a")), "a0") << "an inner transaction does not commit";
    EXPECT_EQ(folder.read_text(at("a")), "a1") << "reads see the staged text";
    folder.write_text(at("c"), "c1");
    folder.write_text(at("a"), "a2");  // the last write of a file wins
  }
  EXPECT_EQ(slurp(at("a")), "a2");
  EXPECT_EQ(slurp(at("b")), "b1");
  EXPECT_EQ(slurp(at("c")), "c1");
  EXPECT_FALSE(has(std::string(DataFolder::kJournalName)));
  EXPECT_EQ(folder.failed_saves(), 0u);

  // One file alone is written in place, with no journal at all.
  put(at("only.tmp"), "stale");
  EXPECT_TRUE(folder.write_text(at("only"), "x"));
  EXPECT_EQ(slurp(at("only")), "x");
  EXPECT_FALSE(has(std::string(DataFolder::kJournalName) + ".tmp"));
}

// A crash is staged by leaving on disk what the commit had written at that instant; the next
// start (a new DataFolder) must give exactly "before" or "after".
TEST_F(Transaction, AStartAfterACrashRollsBackOrCompletesAndSaysSo) {
  std::string journal;
  {
    // A folder in the way of "b" stops the commit after its journal is complete.
    DataFolder folder(dir.path);
    put_all("a0", "b0", "c0");
    fs::remove(at("b"));
    fs::create_directory(at("b"));
    EXPECT_FALSE(save_all(folder, "a1", "b1", "c1"));
    EXPECT_TRUE(has(std::string(DataFolder::kJournalName)));
    journal = slurp(folder.journal_path());
    // The session goes on with the saved profile: reads see it, the next save carries it.
    EXPECT_EQ(folder.read_text(at("b")), "b1");
    EXPECT_NE(folder.last_failure().find("a folder named b is in the way"), std::string::npos) << folder.last_failure();
  }
  const std::string journal_name(DataFolder::kJournalName);
  struct Case {
    const char* crash;
    // What the disk holds when the game starts again.
    std::string a, b, c;
    bool journal, journal_temporary;
    const char* expect_a;
    const char* log;
  };
  const Case cases[] = {
      {"while writing the journal", "a0", "b0", "c0", false, true, "a0", "rolled back"},
      {"after the journal, before any file", "a0", "b0", "c0", true, false, "a1", "completed"},
      {"part way through the files", "a1", "b0", "c0", true, false, "a1", "completed"},
      {"after the files, before the journal went", "a1", "b1", "c1", true, false, "a1", "completed"},
      // A later commit's journal was being written beside one that was never finished: the
      // later one is rolled back, the earlier one completed.
      {"writing a journal beside an unfinished one", "a1", "b0", "c0", true, true, "a1", "completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crash);
    fs::remove_all(at("b"));
    put_all(c.a, c.b, c.c);
    fs::remove(at(journal_name));
    fs::remove(at(journal_name + ".tmp"));
    if (c.journal) put(at(journal_name), journal);
    if (c.journal_temporary) put(at(journal_name + ".tmp"), journal.substr(0, journal.size() / 2));
    Capture log;
    DataFolder folder(dir.path);
    const std::string want = c.expect_a == std::string("a0") ? "0" : "1";
    EXPECT_EQ(slurp(at("a")), "a" + want);
    EXPECT_EQ(slurp(at("b")), "b" + want);
    EXPECT_EQ(slurp(at("c")), "c" + want);
    EXPECT_FALSE(has(journal_name));
    EXPECT_FALSE(has(journal_name + ".tmp"));
    EXPECT_EQ(log.count(Level::warning, c.log), 1u);
  }
}

TEST_F(Transaction, ADamagedOrHostileJournalIsKeptAsideAndTouchesNoFile) {
  std::string journal;
  {
    DataFolder folder(dir.path);
    fs::create_directory(at("b"));
    save_all(folder, "a1", "b1", "c1");
    journal = slurp(folder.journal_path());
    fs::remove(at("b"));
  }
  auto entry_for = [](const std::string& name, const std::string& text) {
    return "file " + std::to_string(name.size()) + " " + std::to_string(text.size()) + "\n" + name + "\n" + text + "\n";
  };
  std::string flipped = journal;
  flipped[flipped.find("a1")] = 'z';
  const std::string header = "revenant save journal 1\n";
  const std::string cases[] = {
      journal.substr(0, journal.size() - 5),                         // torn
      flipped,                                                       // a byte changed
      header + entry_for("../escape", "x") + "end 1 0000000000000000\n",  // a path out of the folder
      header + "file 3 99999999999\nabc\n",                          // sizes past the journal
      "not a journal at all",
      std::string(4096, '{'),
  };
  for (const std::string& bad : cases) {
    SCOPED_TRACE(bad.substr(0, 60));
    put_all("a0", "b0", "c0");
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().starts_with(std::string(DataFolder::kJournalName))) fs::remove(e.path());
    put(at(std::string(DataFolder::kJournalName)), bad);
    Capture log;
    DataFolder folder(dir.path);
    EXPECT_EQ(slurp(at("a")), "a0");
    EXPECT_EQ(slurp(at("b")), "b0");
    EXPECT_FALSE(fs::exists(dir.path + "/../escape"));
    EXPECT_FALSE(has(std::string(DataFolder::kJournalName)));
    EXPECT_EQ(slurp(at(std::string(DataFolder::kJournalName) + ".bad-1")), bad) << "kept, not deleted";
    EXPECT_EQ(log.count(Level::error, "damaged"), 1u);
  }
}

TEST_F(Transaction, ACommitThatCannotWriteItsJournalChangesNothingAndIsCounted) {
  DataFolder folder(dir.path);
  put_all("a0", "b0", "c0");
  fs::create_directory(at(std::string(DataFolder::kJournalName)));
  EXPECT_FALSE(save_all(folder, "a1", "b1", "c1"));
  EXPECT_EQ(folder.failed_saves(), 1u);
  EXPECT_EQ(slurp(at("a")), "a0");
  EXPECT_EQ(slurp(at("c")), "c0");
  EXPECT_EQ(folder.read_text(at("a")), "a0") << "nothing of it is read back either";
}

TEST_F(Transaction, WritesAfterAnUnfinishedCommitJoinItSoTheOldJournalNeverWins) {
  DataFolder folder(dir.path);
  put_all("a0", "b0", "c0");
  fs::remove(at("b"));
  fs::create_directory(at("b"));
  save_all(folder, "a1", "b1", "c1");
  // A later save of one file alone (a preference) while the journal still stands.
  folder.write_text(at("a"), "a2");
  fs::remove(at("b"));  // the way is clear again
  folder.write_text(at("c"), "c2");
  EXPECT_FALSE(has(std::string(DataFolder::kJournalName)));
  EXPECT_EQ(slurp(at("a")), "a2");
  EXPECT_EQ(slurp(at("b")), "b1");
  EXPECT_EQ(slurp(at("c")), "c2");
  DataFolder again(dir.path);  // nothing left to finish
  EXPECT_EQ(slurp(at("a")), "a2");
}

TEST_F(Transaction, PreferencesJoinTheOpenTransaction) {
  DataFolder folder(dir.path);
  engine::Prefs prefs(folder);
  {
    DataFolder::Transaction t = folder.transaction();
    prefs.set_int("welcome_gift", 1);
    folder.write_text(at("Menu_playerData"), "{\"money\":200}");
    EXPECT_FALSE(has("prefs.json"));
  }
  EXPECT_NE(slurp(at("prefs.json")).find("\"welcome_gift\": 1"), std::string::npos);
  EXPECT_EQ(slurp(at("Menu_playerData")), "{\"money\":200}");
}

}  // namespace
