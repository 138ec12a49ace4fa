/*
 * Keeps a list of the fingers now down and searches it in order; land adds an entry after asking
 * find, and lift removes it.
 */
#include "engine/platform/finger_ids.h"

#include <algorithm>

namespace engine::platform {

std::optional<int> FingerIds::find(std::int64_t device, std::int64_t finger) const {
  for (const Entry& e : fingers_)
    if (e.device == device && e.finger == finger) return e.id;
  return std::nullopt;
}

std::optional<int> FingerIds::land(std::int64_t device, std::int64_t finger) {
  if (auto id = find(device, finger)) return id;
  if (down() >= kLimit) return std::nullopt;
  // With ids 0 and 2 taken the search stops at 1; the limit above keeps ids within 0..63.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Entry& e) { return e.id == id; })) ++id;
  fingers_.push_back({device, finger, id});
  return id;
}

std::optional<int> FingerIds::lift(std::int64_t device, std::int64_t finger) {
  for (auto it = fingers_.begin(); it != fingers_.end(); ++it)
    if (it->device == device && it->finger == finger) {
      const int id = it->id;
      fingers_.erase(it);
      return id;
    }
  return std::nullopt;
}

}  // namespace engine::platform
