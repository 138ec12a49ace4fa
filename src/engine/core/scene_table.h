#pragma once
// The build order of the game's scenes: index, name and the function that builds each one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

struct SceneEntry {
  int build_index = 0;
  std::string name;
  std::function<void(Scene&)> build;
};

class SceneTable {
 public:
  void add(int build_index, std::string name, std::function<void(Scene&)> build);
  const SceneEntry* find(int build_index) const;
  const SceneEntry* find(std::string_view name) const;
  std::size_t size() const { return entries_.size(); }
  const std::vector<SceneEntry>& entries() const { return entries_; }

 private:
  std::vector<SceneEntry> entries_;
};

}  // namespace engine
