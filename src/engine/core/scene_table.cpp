/*
 * Keeps scene entries in the order their indices were first added and finds them by linear search.
 */
#include "engine/core/scene_table.h"

namespace engine {

void SceneTable::add(int build_index, std::string name, std::function<void(Scene&)> build) {
  for (auto& e : entries_)
    if (e.build_index == build_index) {
      // Adding a known index again replaces its entry in place, keeping its position and the
      // table's size.
      e = {build_index, std::move(name), std::move(build)};
      return;
    }
  entries_.push_back({build_index, std::move(name), std::move(build)});
}

const SceneEntry* SceneTable::find(int build_index) const {
  for (auto& e : entries_)
    if (e.build_index == build_index) return &e;
  return nullptr;
}

const SceneEntry* SceneTable::find(std::string_view name) const {
  // Names may repeat under different indices; the first added wins.
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace engine
