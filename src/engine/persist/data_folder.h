#pragma once
// The application's persistent data folder: whole-file text read, atomic write, exists.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  // `path` is created when missing, with its parents. An empty path means the default:
  // $XDG_DATA_HOME/revenant, else ~/.local/share/revenant. A folder that cannot be created is
  // logged; every later write into it then fails and is logged too.
  explicit DataFolder(std::string path = {});

  // The folder's path without a trailing slash; save files append "/name" to it.
  const std::string& path() const { return path_; }
  static std::string default_path();

  // Paths given to these are full paths (the folder's path with a name appended).
  // True when `file` is a regular file (a directory of that name does not count).
  bool exists(const std::string& file) const;
  // The whole file, or nothing when it is missing (silently) or cannot be read (logged as an
  // error: no permission, a directory, an I/O error, larger than kMaxFileSize).
  std::optional<std::string> read_text(const std::string& file) const;
  // Replaces the file whole: temporary_name(file) is written, flushed to disk and renamed over
  // it, then the folder is flushed so the rename lasts too. When anything fails (disk full, no
  // permission, missing folder) the old file stays whole, the temporary is removed, the failure
  // is logged as an error and the result is false.
  bool write_text(const std::string& file, std::string_view text) const;
  // Moves an unreadable file aside as "<file>.bad-<n>", n the first free number from 1, so it
  // is kept but not read again; an earlier copy is never replaced. Returns the new name, or
  // nothing when it could not be moved (logged).
  std::optional<std::string> set_aside(const std::string& file) const;

  // The temporary that write_text fills beside `file`.
  static std::string temporary_name(const std::string& file);

  // No file the game writes comes near this; a larger one is hostile or broken. [Units: bytes]
  static constexpr long long kMaxFileSize = 64ll * 1024 * 1024;
  static constexpr int kMaxSetAside = 10000;

 private:
  std::string path_;
};

}  // namespace engine
