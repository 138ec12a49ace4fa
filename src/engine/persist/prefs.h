#pragma once
// The preference store: named integers, floats and strings kept between runs in one file of the
// data folder. Every change is written through at once, atomically.
//
// The file is JSON, one section per type, keys sorted:
//   {
//     "version": 1,
//     "ints": {"is_muted": 1, "which_resolution": 3},
//     "floats": {},
//     "strings": {"AdsEnabled": "Yes"}
//   }
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class DataFolder;

using PrefValue = std::variant<int, float, std::string>;

// What a preferences file holds: its values, or why it cannot be used (error not empty), and a
// line for each entry skipped. Reading is bounded like every reader of the game's files.
struct PrefsRead {
  std::string error;
  std::map<std::string, PrefValue, std::less<>> values;
  std::vector<std::string> warnings;
};
PrefsRead read_prefs_text(std::string_view text);

class Prefs {
 public:
  // Loads `<folder>/<file_name>`; a missing file is an empty store. A file that cannot be read
  // or parsed, or has the wrong shape (not an object, another version, a section that is not an
  // object), is logged as an error and set aside as "<file>.bad-<n>"; the store starts empty and
  // the next write creates a fresh file. Should the set-aside fail, nothing is written this
  // session, so the old file is never overwritten. Single entries of the wrong type (a string
  // among the ints, 2.5 as an int, an int out of 32-bit range) are skipped with a warning.
  // Something at the path that is not a regular file (a folder, a FIFO) is never opened to wait.
  // `folder` is not owned and must outlive the store; writes go through it, so they join its
  // open transaction.
  explicit Prefs(DataFolder& folder, std::string file_name = "prefs.json");

  bool has_key(std::string_view key) const;
  // The stored value, or `fallback` when the key is absent or holds another type.
  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0) const;
  std::string get_string(std::string_view key, std::string_view fallback = {}) const;

  // A key holds one value of one type; setting it replaces whatever it held. A float that is
  // not finite is stored as 0 (JSON cannot hold it), with a warning.
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);
  void delete_key(std::string_view key);
  void delete_all();

  // Writes the store now; false when the write failed (the old file stays whole, logged).
  bool save() const;
  // The full path of the store's file.
  const std::string& file() const { return file_; }

 private:
  using Value = PrefValue;
  void load();
  void reject(const std::string& reason);

  DataFolder* folder_;
  std::string file_;
  std::map<std::string, Value, std::less<>> values_;
  // Set when an unreadable file could not be moved aside: writing would destroy it.
  bool write_blocked_ = false;
};

}  // namespace engine
