#include "engine/persist/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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
}

bool DataFolder::exists(const std::string& file) const {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> DataFolder::read_text(const std::string& file) const {
  FileHandle handle(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (handle.fd < 0) {
    int error = errno;
    if (error != ENOENT) log::error("Cannot open " + file + ": " + describe_errno(error));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(handle.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    log::error("Cannot read " + file + ": not a regular file");
    return std::nullopt;
  }
  if (info.st_size > kMaxFileSize) {
    log::error("Cannot read " + file + ": " + std::to_string(info.st_size) + " bytes is larger than any file the game writes");
    return std::nullopt;
  }
  std::string text;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t n = ::read(handle.fd, buffer, sizeof buffer);
    if (n < 0) {
      int error = errno;
      if (error == EINTR) continue;
      log::error("Cannot read " + file + ": " + describe_errno(error));
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(kMaxFileSize)) {
      log::error("Cannot read " + file + ": it grew past the largest size the game reads");
      return std::nullopt;
    }
  }
  return text;
}

bool DataFolder::write_text(const std::string& file, std::string_view text) const {
  const std::string temporary = temporary_name(file);
  // errno is passed by value before anything else can change it.
  auto fail = [&](const char* step, int error, bool remove_temporary) {
    if (remove_temporary) ::unlink(temporary.c_str());
    log::error("Cannot save " + file + " (" + std::string(step) + "): " + describe_errno(error) + "; the previous file is unchanged");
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
  FileHandle directory(::open(parent_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0 || ::fsync(directory.fd) != 0) {
    int error = errno;
    log::warning("Saved " + file + " but could not flush its folder: " + describe_errno(error));
  }
  return true;
}

std::optional<std::string> DataFolder::set_aside(const std::string& file) const {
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

}  // namespace engine
