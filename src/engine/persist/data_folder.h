#pragma once
// The application's persistent data folder: whole-file text read, atomic write, exists, and
// transactions that change several files at once.
//
// A transaction gathers every write made while it is open and commits them together when the
// outermost one closes: a crash at any instant leaves the files as they were before it or as
// they are after it, never a mix. A single file is simply written atomically. Several files are
// first written whole into a journal beside them ("save.journal", itself written atomically, so
// it is there complete or not at all), then each file is replaced, then the journal is removed.
// The next start finds a journal only when a commit was cut short after it was complete, and
// finishes it; a journal's temporary without the journal means the crash came before the commit,
// which is rolled back by deleting it. Both are logged.
//
//   {
//     engine::DataFolder::Transaction t = folder.transaction();
//     folder.write_text(a, "...");   // staged
//     folder.write_text(b, "...");   // staged
//   }                                // both land, or neither
//
// The engine keeps one transaction open over every frame, so everything a frame saves (a trade's
// three records and the preference keys that go with it) is one commit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  // `path` is created when missing, with its parents. An empty path means the default:
  // $XDG_DATA_HOME/revenant, else ~/.local/share/revenant. A folder that cannot be created is
  // logged; every later write into it then fails and is logged too. A commit cut short by an
  // earlier crash is finished (or rolled back) here, before anything reads the folder.
  explicit DataFolder(std::string path = {});
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // The folder's path without a trailing slash; save files append "/name" to it.
  const std::string& path() const { return path_; }
  static std::string default_path();

  // Paths given to these are full paths (the folder's path with a name appended). Reads see the
  // writes of an open transaction, and the files of a commit that could not be finished yet.
  //
  // True when `file` holds a file to read (a directory or a device of that name does not count).
  bool exists(const std::string& file) const;
  // The whole file, or nothing when it is missing (silently) or cannot be read (logged as an
  // error: no permission, not a regular file, an I/O error, larger than `max_size`). Only regular
  // files are read, and opening never waits (a FIFO planted at the path is refused at once).
  std::optional<std::string> read_text(const std::string& file, long long max_size = kMaxFileSize) const;
  // Replaces the file whole: temporary_name(file) is written, flushed to disk and renamed over
  // it, then the folder is flushed so the rename lasts too. When anything fails (disk full, no
  // permission, missing folder, a directory in the way) the old file stays whole, the temporary
  // is removed, the failure is logged and counted (failed_saves()) and the result is false.
  // Inside a transaction the text is only staged and the result is true; the commit reports.
  bool write_text(const std::string& file, std::string_view text);
  // Moves an unreadable file aside as "<file>.bad-<n>", n the first free number from 1, so it
  // is kept but not read again; an earlier copy is never replaced. Returns the new name, or
  // nothing when it could not be moved (logged).
  std::optional<std::string> set_aside(const std::string& file);

  class Transaction {
   public:
    Transaction(Transaction&& other) noexcept : folder_(other.folder_) { other.folder_ = nullptr; }
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

   private:
    friend class DataFolder;
    explicit Transaction(DataFolder& folder) : folder_(&folder) {}
    DataFolder* folder_;
  };
  // Opens a transaction; transactions nest, and the outermost commits when it closes.
  [[nodiscard]] Transaction transaction();
  bool in_transaction() const { return depth_ > 0; }

  // Saves that did not land this run (failed writes and commits, and saves a caller had to skip,
  // see report_failure), and the reason of the latest in a player's words ("the data folder is
  // read-only"). The player is told from these.
  std::uint64_t failed_saves() const { return failed_saves_; }
  const std::string& last_failure() const { return last_failure_; }
  // For a caller that cannot save a file at all (it must not write over what is there).
  void report_failure(std::string reason);

  // The temporary that write_text fills beside `file`.
  static std::string temporary_name(const std::string& file);
  // The journal of a commit of several files, beside them.
  std::string journal_path() const { return path_ + "/" + std::string(kJournalName); }

  // No file the game writes comes near this; a larger one is hostile or broken. [Units: bytes]
  static constexpr long long kMaxFileSize = 8ll * 1024 * 1024;
  static constexpr int kMaxSetAside = 10000;
  static constexpr std::string_view kJournalName = "save.journal";
  static constexpr std::size_t kMaxJournalFiles = 16;
  // A journal holds the game's few files; a larger one is refused when written and when read.
  static constexpr long long kMaxJournalSize = 5 * kMaxFileSize;

 private:
  bool write_now(const std::string& file, std::string_view text);
  bool commit();
  // Writes every pending file; the journal goes once all of them hold their new text.
  bool apply_pending();
  void recover();
  void note_failure(std::string reason);

  std::string path_;
  int depth_ = 0;
  // Writes of the open transaction, by full path.
  std::map<std::string, std::string, std::less<>> staged_;
  // A committed journal's files that are not all in place yet (the journal is still on disk).
  std::map<std::string, std::string, std::less<>> pending_;
  std::uint64_t failed_saves_ = 0;
  std::string last_failure_;
};

}  // namespace engine
