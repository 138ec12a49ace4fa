#pragma once
// Reading a whole file that something outside the game may have replaced: only a regular file
// is read, opening it never waits (a FIFO or a device at the path is refused at once), and a file
// past `max_size` is refused before it is read.
#include <optional>
#include <string>

namespace engine {

struct FileRead {
  std::optional<std::string> text;  // the whole file, when it could be read
  bool missing = false;             // nothing at the path
  std::string error;                // why not, in words ("it is a folder"), when text is empty
};

FileRead read_regular_file(const std::string& file, long long max_size);

}  // namespace engine
