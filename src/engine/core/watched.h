#pragma once
// A plain field whose every change is counted. Caches built from the fields of many objects
// (the physics queries' flat copy keeps each collider's layer and trigger flag beside its bounds)
// compare one counter instead of reading every object again. Reading costs nothing extra. The
// counter is process-wide (process_state.h): a field has no way to its engine.
#include <cstdint>

#include "engine/core/process_state.h"

namespace engine {

// Changes to every watched field so far; caches remember it when they are made.
inline std::uint64_t watched_edits() { return process::watched_edit_count; }

template <class T>
class Watched {
 public:
  Watched(T value = T{}) : value_(value) {}  // NOLINT: stands in for a plain T
  Watched(const Watched&) = default;
  Watched& operator=(T value) {
    // Setting the same value again, as set-up code often does, leaves the caches standing.
    if (!(value_ == value)) ++process::watched_edit_count;
    value_ = value;
    return *this;
  }
  Watched& operator=(const Watched& other) { return *this = other.value_; }

  operator T() const { return value_; }  // NOLINT: reads as the plain value
  T get() const { return value_; }

 private:
  T value_;
};

}  // namespace engine
