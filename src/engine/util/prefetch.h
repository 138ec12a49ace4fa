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

}  // namespace engine
