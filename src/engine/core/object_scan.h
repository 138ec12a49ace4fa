#pragma once
// A loop over a list of objects scattered on the heap (the friends a zombie's scan found) waits
// on memory far more than it computes. This walks the list in order and asks for the memory of
// the objects further down it ahead of time: an object's lookups well ahead, and its component
// of type T once those have come.
#include <cstddef>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/util/prefetch.h"

namespace engine {

// Calls visit(object) for each entry of `objects` in order (null entries included).
template <class T, class Visit>
void scan_objects(const std::vector<SceneObject*>& objects, Visit&& visit) {
  const std::size_t n = objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchItems < n)
      if (const SceneObject* far = objects[i + kPrefetchItems]) far->prefetch_lookups();
    if (i + kPrefetchPointees < n)
      if (SceneObject* ahead = objects[i + kPrefetchPointees]) prefetch(ahead->get_component<T>());
    visit(objects[i]);
  }
}

}  // namespace engine
