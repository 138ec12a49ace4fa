#pragma once
// Liveness of the objects and components that weak handles point at. Each owner that is ever
// pointed at takes a slot holding a generation number, and its death moves the number on; a
// handle keeps the slot and the number it saw. Checking a handle reads one entry of a small
// array that stays in cache, where a shared control block per owner cost a scattered load and
// an atomic count on every copy (a crowd's friend scans make hundreds of thousands of handles).
// Like the objects themselves, the table belongs to the engine's one thread.
#include <cstdint>
#include <vector>

namespace engine::life {

inline constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

struct Handle {
  std::uint32_t slot = kNoSlot;
  std::uint32_t generation = 0;
};

namespace detail {
struct Table {
  std::vector<std::uint32_t> generation;
  std::vector<std::uint32_t> free;
};
// Never destroyed, so owners that die during the program's exit still find it.
inline Table& table() {
  static Table* t = new Table;
  return *t;
}
}  // namespace detail

// A slot for a new owner, with its current generation.
Handle acquire();
// The owner of the slot has died: its handles no longer hold.
void release(std::uint32_t slot);

inline bool alive(Handle h) { return h.slot != kNoSlot && detail::table().generation[h.slot] == h.generation; }

}  // namespace engine::life
