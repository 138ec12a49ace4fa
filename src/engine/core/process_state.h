#pragma once
// The engine's state that belongs to the process, not to one Engine, all of it here. Everything
// else lives in an Engine object, so two engines in one process (two tests) never see each other:
// the scenes and systems, the data folder and preferences, the large-page offer (which the app
// opts into, EngineConfig::large_pages) and the app-wide component instances such as the ads
// controller (Engine::app_instance).
//
// What stays process-wide, and why:
// - The life table behind weak handles (life_table.h): a handle is checked where no engine is at
//   hand (a plain field of a component, a template outside any scene), and its slot must stay
//   dead even after its engine has gone.
// - The count of edits to watched fields (watched.h): a watched field is a plain member of an
//   object with no way to its engine, and the count only ever makes caches rebuild, so an edit
//   in another engine costs a rebuild at worst, never a wrong answer.
// Both belong to the engine's one thread. (large_pages.cpp also reads once where the heap
// begins: a fact of the process, not state.)
#include <cstdint>
#include <vector>

namespace engine::process {

struct LifeTable {
  std::vector<std::uint32_t> generation;  // per slot: moves on when its owner dies
  std::vector<std::uint32_t> free;        // slots whose owner has died, to reuse
};
// Never destroyed, so owners that die during the program's exit still find it.
inline LifeTable& life_table() {
  static LifeTable* t = new LifeTable;
  return *t;
}

// Changes to every watched field of every engine so far.
inline std::uint64_t watched_edit_count = 0;

}  // namespace engine::process
