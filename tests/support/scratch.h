#pragma once
// Throw-away folders and whole-file helpers: what every test that touches files starts from.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace testing_support {

// A new, empty folder under the system's temporary folder; the caller removes it.
inline std::string fresh_data_dir() {
  static std::mt19937_64 names{std::random_device{}()};
  auto dir = std::filesystem::temp_directory_path() / ("revenant-test-" + std::to_string(names()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A fresh folder, removed with everything in it when it goes out of scope.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "revenant-files-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// The whole file, "" when it cannot be read.
inline std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the file with `text`.
inline void put(const std::string& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace testing_support
