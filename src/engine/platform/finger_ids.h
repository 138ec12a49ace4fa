#pragma once
// Small touch ids for a window's fingers. The platform names a finger by its touch device and a
// 64-bit id that may be large and need not be unique across devices; the input system wants
// small ids that stay unique while the fingers are down and stay clear of the id the mouse's
// stand-in touch uses. A finger gets the lowest free id when it lands and gives it back when it
// lifts, so two thumbs down at once always have two ids.
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::platform {

class FingerIds {
 public:
  static constexpr int kLimit = 64;  // fingers down at once; more are ignored

  // The id of a finger that lands (or the one it has, if it is already down); none when
  // kLimit fingers are down.
  std::optional<int> land(std::int64_t device, std::int64_t finger);
  // The id of a finger that is down, none for one never seen landing.
  std::optional<int> find(std::int64_t device, std::int64_t finger) const;
  // Gives the finger's id back; returns it (none for a finger not down).
  std::optional<int> lift(std::int64_t device, std::int64_t finger);
  // Forgets every finger (the window lost focus: their lifts may never come).
  void clear() { fingers_.clear(); }
  int down() const { return static_cast<int>(fingers_.size()); }

 private:
  struct Entry {
    std::int64_t device;
    std::int64_t finger;
    int id;
  };
  std::vector<Entry> fingers_;
};

}  // namespace engine::platform
