#include "engine/persist/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/persist/regular_file.h"
#include "engine/util/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string describe_errno(int error) { return std::generic_category().message(error); }

std::string parent_of(const std::string& file) {
  std::string parent = fs::path(file).parent_path().string();
  return parent.empty() ? std::string(".") : parent;
}

// Closes on every path out of a function.
struct FileHandle {
  int fd = -1;
  explicit FileHandle(int f) : fd(f) {}
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  // Closing can report a late write error, so writers close explicitly and check.
  int release_and_close() {
    int result = ::close(fd);
    fd = -1;
    return result;
  }
};

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Moves `from` to `to` only when `to` does not exist yet; false with errno EEXIST when it does.
bool rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace; a hard link can, and keeps the data either way.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  return false;
}


bool sync_folder_of(const std::string& file) {
  FileHandle directory(::open(parent_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return directory.fd >= 0 && ::fsync(directory.fd) == 0;
}

// What a player is told when a save fails.
std::string reason_for(int error, const std::string& file) {
  const std::string name = fs::path(file).filename().string();
  switch (error) {
    case EROFS: return "the data folder is read-only";
    case EACCES:
    case EPERM: return "the game may not write in its data folder";
    case ENOSPC:
    case EDQUOT: return "the device is full";
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST: return "a folder named " + name + " is in the way";
    case ENOENT:
    case ENOTDIR: return "the data folder is missing";
    default: return "the data folder cannot be written (" + describe_errno(error) + ")";
  }
}

// The name of `file` when it lies directly in `folder`, else empty.
std::string name_in_folder(const std::string& folder, const std::string& file) {
  if (file.size() <= folder.size() + 1 || file.compare(0, folder.size(), folder) != 0 || file[folder.size()] != '/')
    return {};
  std::string name = file.substr(folder.size() + 1);
  return name.find('/') == std::string::npos ? name : std::string();
}

// The journal: a header line, then for each file "file <name bytes> <text bytes>\n<name>\n<text>\n",
// then "end <files> <checksum>\n", the checksum (FNV-1a, 64 bits, in hex) over everything before
// "end". Written by rename only, it is never torn by the game; the checksum catches a journal
// damaged by something else.
constexpr std::string_view kJournalHeader = "revenant save journal 1\n";

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string journal_header() { return std::string(kJournalHeader); }

void append_journal_entry(std::string& out, const std::string& name, const std::string& text) {
  out += "file " + std::to_string(name.size()) + " " + std::to_string(text.size()) + "\n";
  out += name;
  out += '\n';
  out += text;
  out += '\n';
}

void append_journal_end(std::string& out, std::size_t files) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(out)));
  out += "end " + std::to_string(files) + " " + hex + "\n";
}

bool plain_name(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  if (name == DataFolder::kJournalName) return false;
  for (char c : name)
    if (c == '/' || c == '\0' || c == '\n') return false;
  return true;
}

// Reads "<number> " or "<number>\n" at `at`; false for anything else (no sign, at most 12 digits).
bool journal_number(std::string_view text, std::size_t& at, char after, std::uint64_t& out) {
  std::size_t digits = 0;
  out = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 12) {
    out = out * 10 + static_cast<std::uint64_t>(text[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0 || at >= text.size() || text[at] != after) return false;
  ++at;
  return true;
}

// The journal's files by full path; an empty result means it is sound, else why it is not.
std::string read_journal(std::string_view text, const std::string& folder,
                         std::map<std::string, std::string, std::less<>>& out) {
  if (!text.starts_with(kJournalHeader)) return "it does not begin as a journal";
  std::size_t at = kJournalHeader.size();
  while (text.substr(at).starts_with("file ")) {
    at += 5;
    std::uint64_t name_size = 0, text_size = 0;
    if (!journal_number(text, at, ' ', name_size) || !journal_number(text, at, '\n', text_size)) return "a file's sizes are unreadable";
    if (name_size > 255 || text_size > static_cast<std::uint64_t>(DataFolder::kMaxFileSize) ||
        name_size + text_size + 2 > text.size() - at)
      return "a file is larger than the journal";
    std::string_view name = text.substr(at, name_size);
    at += name_size;
    if (text[at++] != '\n') return "a file's name is not where it should be";
    std::string_view content = text.substr(at, text_size);
    at += text_size;
    if (text[at++] != '\n') return "a file's text is not where it should be";
    if (!plain_name(name)) return "it names a file outside the data folder";
    if (out.size() >= DataFolder::kMaxJournalFiles) return "it holds too many files";
    out.insert_or_assign(folder + "/" + std::string(name), std::string(content));
  }
  const std::uint64_t sum = fnv1a(text.substr(0, at));
  if (!text.substr(at).starts_with("end ")) return "it has no end";
  at += 4;
  std::uint64_t files = 0;
  if (!journal_number(text, at, ' ', files) || files != out.size()) return "its count of files is wrong";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
  if (text.substr(at) != std::string(hex) + "\n") return "its checksum does not match";
  return {};
}

std::optional<std::string> read_logged(const std::string& file, long long max_size) {
  FileRead r = read_regular_file(file, max_size);
  if (!r.text && !r.missing) log::error("Cannot read " + file + ": " + r.error);
  return std::move(r.text);
}

}  // namespace

std::string DataFolder::default_path() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and is to be ignored.
  if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/revenant";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') {
    log::warning("Neither XDG_DATA_HOME nor HOME is set; keeping data in ./revenant-data");
    return "revenant-data";
  }
  return std::string(home) + "/.local/share/revenant";
}

DataFolder::DataFolder(std::string path) : path_(path.empty() ? default_path() : std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  std::error_code error;
  fs::create_directories(path_, error);
  if (error) log::error("Cannot create the data folder " + path_ + ": " + error.message());
  else if (!fs::is_directory(path_, error)) log::error("The data folder " + path_ + " is not a directory");
  recover();
}

DataFolder::~DataFolder() {
  // A transaction still open here belongs to a caller that outlived its folder; keep its writes.
  if (!staged_.empty()) commit();
}

bool DataFolder::exists(const std::string& file) const {
  if (staged_.count(file) || pending_.count(file)) return true;
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> DataFolder::read_text(const std::string& file, long long max_size) const {
  if (auto s = staged_.find(file); s != staged_.end()) return s->second;
  if (auto p = pending_.find(file); p != pending_.end()) return p->second;
  return read_logged(file, max_size);
}

bool DataFolder::write_text(const std::string& file, std::string_view text) {
  if (depth_ > 0) {
    staged_.insert_or_assign(file, std::string(text));
    return true;
  }
  if (!pending_.empty()) {
    // An unfinished commit still stands in the journal; this write must join it, or finishing
    // the journal later would put the older text back.
    staged_.insert_or_assign(file, std::string(text));
    return commit();
  }
  return write_now(file, text);
}

bool DataFolder::write_now(const std::string& file, std::string_view text) {
  const std::string temporary = temporary_name(file);
  // errno is passed by value before anything else can change it.
  auto fail = [&](const char* step, int error, bool remove_temporary) {
    if (remove_temporary) ::unlink(temporary.c_str());
    log::error("Cannot save " + file + " (" + std::string(step) + "): " + describe_errno(error) + "; the previous file is unchanged");
    note_failure(reason_for(error, file));
    return false;
  };

  // A temporary left by a crash is stale; removing it first also drops a symbolic link planted
  // there, so the exclusive create below never writes through one.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return fail("removing the old temporary file", errno, false);
  FileHandle handle(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (handle.fd < 0) return fail("creating the temporary file", errno, false);
  if (!write_all(handle.fd, text)) return fail("writing", errno, true);
  if (::fsync(handle.fd) != 0) return fail("flushing", errno, true);
  if (handle.release_and_close() != 0) return fail("closing", errno, true);
  if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("replacing", errno, true);

  // The new content is in place; syncing the folder makes the rename itself survive a power cut.
  if (!sync_folder_of(file)) {
    int error = errno;
    log::warning("Saved " + file + " but could not flush its folder: " + describe_errno(error));
  }
  return true;
}

std::optional<std::string> DataFolder::set_aside(const std::string& file) {
  // What is set aside is what was read: a staged or pending text is dropped with it.
  staged_.erase(file);
  pending_.erase(file);
  for (int n = 1; n <= kMaxSetAside; ++n) {
    std::string target = file + ".bad-" + std::to_string(n);
    if (rename_no_replace(file, target)) {
      log::warning("Kept the unreadable file " + file + " as " + target);
      return target;
    }
    if (int error = errno; error != EEXIST) {
      log::error("Cannot set aside the unreadable file " + file + ": " + describe_errno(error));
      return std::nullopt;
    }
  }
  log::error("Cannot set aside the unreadable file " + file + ": too many earlier copies");
  return std::nullopt;
}

std::string DataFolder::temporary_name(const std::string& file) { return file + ".tmp"; }

// ---------------------------------------------------------------------------------------------
// Transactions

DataFolder::Transaction DataFolder::transaction() {
  ++depth_;
  return Transaction(*this);
}

DataFolder::Transaction::~Transaction() {
  if (!folder_) return;
  if (--folder_->depth_ == 0) folder_->commit();
}

bool DataFolder::commit() {
  std::map<std::string, std::string, std::less<>> batch;
  batch.swap(staged_);
  if (batch.empty()) return true;
  // A file outside the folder cannot share its journal; it is written on its own.
  bool outside_ok = true;
  for (auto it = batch.begin(); it != batch.end();) {
    if (name_in_folder(path_, it->first).empty()) {
      outside_ok = write_now(it->first, it->second) && outside_ok;
      it = batch.erase(it);
    } else {
      ++it;
    }
  }
  if (batch.empty()) return outside_ok;
  if (pending_.empty() && batch.size() == 1) return write_now(batch.begin()->first, batch.begin()->second) && outside_ok;

  // Files of an unfinished commit go along, so the new journal stands for both.
  for (const auto& [file, text] : pending_) batch.try_emplace(file, text);
  if (batch.size() > kMaxJournalFiles) {
    log::error("Cannot save " + std::to_string(batch.size()) + " files at once; nothing of this save was written");
    note_failure("too many files to save at once");
    return false;
  }
  std::string journal = journal_header();
  for (const auto& [file, text] : batch) append_journal_entry(journal, name_in_folder(path_, file), text);
  append_journal_end(journal, batch.size());
  if (static_cast<long long>(journal.size()) > kMaxJournalSize) {
    log::error("Cannot save " + std::to_string(journal.size()) + " bytes at once; nothing of this save was written");
    note_failure("the save is larger than any the game makes");
    return false;
  }
  if (!write_now(journal_path(), journal)) return false;  // nothing has changed: the files are as before

  // Committed: from here on the journal holds the new profile, whatever happens to the files.
  pending_ = std::move(batch);
  return apply_pending() && outside_ok;
}

bool DataFolder::apply_pending() {
  bool all = true;
  for (const auto& [file, text] : pending_) all = write_now(file, text) && all;
  if (!all) {
    log::error("Kept the save journal " + journal_path() + ": its files could not all be written; "
               "they are read from it and written again at the next save or start");
    return false;
  }
  if (::unlink(journal_path().c_str()) != 0 && errno != ENOENT) {
    int error = errno;
    // While it stays, the next commit must go through a journal too, or the old one would win.
    log::error("Cannot remove the finished save journal " + journal_path() + ": " + describe_errno(error));
    return true;
  }
  sync_folder_of(journal_path());
  pending_.clear();
  return true;
}

void DataFolder::recover() {
  const std::string journal = journal_path();
  const std::string journal_temporary = temporary_name(journal);
  struct stat info {};
  // A journal's temporary is a commit that never happened, even beside an older, finished journal.
  if (::lstat(journal_temporary.c_str(), &info) == 0) {
    ::unlink(journal_temporary.c_str());
    log::warning("A save was interrupted before it was committed; it is rolled back, and the profile is as it was before it");
  }
  if (::lstat(journal.c_str(), &info) != 0) return;

  std::optional<std::string> text = read_logged(journal, kMaxJournalSize);
  std::map<std::string, std::string, std::less<>> entries;
  std::string why = text ? read_journal(*text, path_, entries) : "it cannot be read";
  if (!why.empty()) {
    log::error("The save journal " + journal + " is damaged (" + why + "); the profile stays as its files hold it");
    set_aside(journal);
    return;
  }
  pending_ = std::move(entries);
  std::string names;
  for (const auto& [file, content] : pending_) names += (names.empty() ? "" : ", ") + name_in_folder(path_, file);
  if (apply_pending()) log::warning("A save was interrupted after it was committed; it is completed (" + names + ")");
  else log::error("A save was interrupted after it was committed and cannot be completed yet (" + names + ")");
}

void DataFolder::note_failure(std::string reason) {
  ++failed_saves_;
  last_failure_ = std::move(reason);
}

void DataFolder::report_failure(std::string reason) {
  log::error("A save was skipped: " + reason);
  note_failure(std::move(reason));
}

}  // namespace engine
