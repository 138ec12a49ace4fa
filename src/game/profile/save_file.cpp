/*
 * Reads a save file into text plus a status that tells the caller how to go on. Both kinds of
 * unusable file, one that cannot be read and one whose text the header's read_save_file cannot
 * parse, end in reject_save_file, which alone chooses between set_aside and stuck.
 */
#include "game/profile/save_file.h"

#include <sys/stat.h>

#include "engine/util/log.h"

namespace game {

std::string save_file_path(const engine::DataFolder& folder, std::string_view name) {
  std::string path = folder.path();
  path += name;
  return path;
}

namespace detail {

SaveText read_save_text(engine::DataFolder& folder, const std::string& path, BadFile bad) {
  if (!folder.exists(path)) {
    // lstat looks at the entry itself, so a link whose target is gone still counts as something
    // there.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0)
      engine::log::error("The save file " + path + " is not a file (" + (S_ISDIR(info.st_mode) ? "a folder" : "something else") +
                         " is there); the game goes on without it, and cannot save it until it is moved");
    return {SaveFileStatus::missing, {}};
  }
  std::optional<std::string> text = folder.read_text(path);
  // The folder has logged why it could not read a file that is there.
  if (!text) return {reject_save_file(folder, path, "the file cannot be read", bad), {}};
  return {SaveFileStatus::loaded, std::move(*text)};
}

SaveFileStatus reject_save_file(engine::DataFolder& folder, const std::string& path, std::string_view reason,
                                BadFile bad) {
  std::string line = "The save file " + path + " is unusable (";
  line += reason;
  line += "); the game goes on without it";
  engine::log::error(line);
  // With keep the file stays on the path, so the answer is stuck and the caller must not write
  // there.
  if (bad == BadFile::keep) return SaveFileStatus::stuck;
  if (folder.set_aside(path)) return SaveFileStatus::set_aside;
  engine::log::error("The save file " + path + " stays where it is and will not be written this scene");
  return SaveFileStatus::stuck;
}

void log_notes(const std::string& path, const std::vector<std::string>& notes) {
  for (const std::string& note : notes) engine::log::warning("The save file " + path + ": " + note);
}

}  // namespace detail
}  // namespace game
