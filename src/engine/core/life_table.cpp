/*
 * Recycles slots last-freed first and grows the table only when none is free.
 */
#include "engine/core/life_table.h"

namespace engine::life {

Handle acquire() {
  process::LifeTable& t = process::life_table();
  if (!t.free.empty()) {
    const std::uint32_t slot = t.free.back();
    t.free.pop_back();
    return {slot, t.generation[slot]};
  }
  t.generation.push_back(0);
  return {static_cast<std::uint32_t>(t.generation.size() - 1), 0};
}

void release(std::uint32_t slot) {
  process::LifeTable& t = process::life_table();
  // A handle to slot 3 at generation 0 fails once this makes it 1.
  ++t.generation[slot];
  t.free.push_back(slot);
}

}  // namespace engine::life
