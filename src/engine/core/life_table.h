#pragma once
// Liveness of the objects and components that weak handles point at. Each owner that is ever
// pointed at takes a slot holding a generation number, and its death moves the number on; a
// handle keeps the slot and the number it saw. Checking a handle reads one entry of a small
// array that stays in cache, where a shared control block per owner cost a scattered load and
// an atomic count on every copy (a crowd's friend scans make hundreds of thousands of handles).
// The table is process-wide state (process_state.h): a handle is checked with no engine at hand.
#include <cstdint>

#include "engine/core/process_state.h"

namespace engine::life {

inline constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

struct Handle {
  std::uint32_t slot = kNoSlot;
  std::uint32_t generation = 0;
};

// A slot for a new owner, with its current generation.
Handle acquire();
// The owner of the slot has died: its handles no longer hold.
void release(std::uint32_t slot);

inline bool alive(Handle h) { return h.slot != kNoSlot && process::life_table().generation[h.slot] == h.generation; }

}  // namespace engine::life
