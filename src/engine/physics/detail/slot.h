#pragma once
// The index a component holds into its subsystem's tables. A copy of a component (a template
// instantiated) starts outside every table, so copying yields a fresh, unregistered slot.

namespace engine::detail {

class Slot {
 public:
  Slot() = default;
  Slot(const Slot&) {}
  Slot& operator=(const Slot&) { return *this; }

  int index = -1;
  bool valid() const { return index >= 0; }
};

}  // namespace engine::detail
