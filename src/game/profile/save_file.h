#pragma once
// Reading and writing one save file of the data folder as a record.
//
// The game's own files are written whole and atomically, so a torn or unreadable file means
// something outside the game touched it. Such a file is never read again, written over or
// deleted: it is logged as an error and moved aside ("<file>.bad-<n>"), and the caller goes on
// as if there were no file. Should the move fail, the file stays where it is and the caller must
// not write to that path for the rest of the scene. Something at the path that is not a file (a
// folder) is logged and read as no file; saving there then fails, and the player is told.
#include <string>
#include <string_view>
#include <vector>

#include "engine/persist/data_folder.h"
#include "engine/persist/json_record.h"

namespace game {

enum class SaveFileStatus {
  missing,   // no file: start from the defaults
  loaded,    // the record holds the file's values
  set_aside, // unusable; moved aside, the path is free again
  stuck,     // unusable and could not be moved; do not write to the path
};

// What a reader does with an unusable file: move it aside (the scenes that write the profile), or
// leave it untouched (a scene that only reads it, such as the tutorial).
enum class BadFile { set_aside, keep };

// An unusable file goes on as a missing one does.
inline bool usable(SaveFileStatus s) { return s == SaveFileStatus::loaded; }

template <class R>
struct SaveFileRead {
  SaveFileStatus status = SaveFileStatus::missing;
  R record{};
};

// The data folder's path with `name` appended directly (save file names begin with "/").
std::string save_file_path(const engine::DataFolder& folder, std::string_view name);

namespace detail {

struct SaveText {
  SaveFileStatus status = SaveFileStatus::missing;
  std::string text;  // when status is loaded
};
SaveText read_save_text(engine::DataFolder& folder, const std::string& path, BadFile bad);
// Logs why `path` cannot be used and moves it aside (or, with BadFile::keep, leaves it); set_aside,
// or stuck when it stays where it is.
void log_notes(const std::string& path, const std::vector<std::string>& notes);
SaveFileStatus reject_save_file(engine::DataFolder& folder, const std::string& path, std::string_view reason,
                                BadFile bad);

}  // namespace detail

template <engine::Record R>
SaveFileRead<R> read_save_file(engine::DataFolder& folder, const std::string& path, BadFile bad = BadFile::set_aside) {
  detail::SaveText text = detail::read_save_text(folder, path, bad);
  if (text.status != SaveFileStatus::loaded) return {text.status, R{}};
  engine::RecordResult<R> parsed = engine::read_record<R>(text.text);
  if (!parsed) return {detail::reject_save_file(folder, path, parsed.error(), bad), R{}};
  detail::log_notes(path, parsed.notes());
  return {SaveFileStatus::loaded, std::move(parsed).value()};
}

// Replaces the file whole; false (logged by the folder) when the write failed.
template <engine::Record R>
bool write_save_file(engine::DataFolder& folder, const std::string& path, const R& record) {
  return folder.write_text(path, engine::write_record(record));
}

}  // namespace game
