#pragma once
// Loops over thousands of objects scattered on the heap (a crowd's components, records, agents)
// wait on memory far more than they compute. Asking for the item a few places ahead, and for
// what that one points at a little later, lets those waits overlap.
#include <cstddef>

namespace engine {

inline void prefetch(const void* p) {
  if (p) __builtin_prefetch(p);
}

// How far ahead the items themselves, and the objects they point at, are asked for.
inline constexpr std::size_t kPrefetchItems = 8;
inline constexpr std::size_t kPrefetchPointees = 4;
inline constexpr std::size_t kPrefetchObjects = 2;

// For a list of owned records that each point at a component: the record well ahead, its
// component nearer, and the component's object nearest (by then the component has arrived).
template <class Records, class ComponentOf>
void prefetch_records_ahead(const Records& records, std::size_t i, ComponentOf component_of) {
  const std::size_t n = records.size();
  if (i + kPrefetchItems < n) prefetch(records[i + kPrefetchItems].get());
  if (i + kPrefetchPointees < n) prefetch(component_of(*records[i + kPrefetchPointees]));
  if (i + kPrefetchObjects < n) prefetch(&component_of(*records[i + kPrefetchObjects])->object());
}

}  // namespace engine
