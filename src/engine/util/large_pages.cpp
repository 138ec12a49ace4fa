#include "engine/util/large_pages.h"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>
#endif

namespace engine::memory {

#if defined(__linux__)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kGrowth = std::uintptr_t{8} << 20;  // offered again after this much
#ifndef MADV_COLLAPSE
constexpr int MADV_COLLAPSE = 25;  // older headers; a kernel without it refuses, harmlessly
#endif

// Where the heap begins, from the process's own map (read once).
std::uintptr_t heap_start() {
  static std::uintptr_t start = [] {
    std::uintptr_t found = 0;
    if (std::FILE* maps = std::fopen("/proc/self/maps", "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, maps)) {
        unsigned long lo = 0, hi = 0;
        char name[64] = {};
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %63s", &lo, &hi, name) >= 2 &&
            std::string_view(name) == "[heap]") {
          found = lo;
          break;
        }
      }
      std::fclose(maps);
    }
    return found;
  }();
  return start;
}

}  // namespace

LargePages::LargePages() {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  offer();
}

void LargePages::offer() {
  if (gather_from_ < gather_to_) {
    madvise(reinterpret_cast<void*>(gather_from_), kLargePage, MADV_COLLAPSE);
    gather_from_ += kLargePage;
  }
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (top == static_cast<std::uintptr_t>(-1) || top < offered_to_ + kGrowth) return;
  const std::uintptr_t start = heap_start();
  if (start == 0 || top <= start) {
    offered_to_ = top;
    return;
  }
  const std::uintptr_t lo = ((offered_to_ > start ? offered_to_ : start) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t hi = top & ~(kLargePage - 1);
  offered_to_ = top;
  if (hi <= lo) return;
  if (madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE) != 0) return;
  // What is still waiting joins the new range: the heap only grows between calls.
  if (gather_from_ >= gather_to_) gather_from_ = lo;
  gather_to_ = hi;
}

#else

LargePages::LargePages() = default;
void LargePages::offer() {}

#endif

}  // namespace engine::memory
