#include "engine/util/large_pages.h"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#endif

namespace engine::memory {

#if defined(__linux__)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kGrowth = std::uintptr_t{8} << 20;  // offered again after this much
// A 1,000-zombie mission grows the heap by about 30 MB; below malloc's own mapping threshold.
constexpr std::size_t kReserve = std::size_t{48} << 20;
constexpr int kKeptHeap = 256 << 20;  // free memory at the heap's top kept up to this
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // older headers; a kernel without it refuses, harmlessly
#endif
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

// Gathers the ranges it is handed into large pages, one large page at a time, on its own thread.
// Gathering memory the frames are using is safe (the system copies and swaps pages under its own
// locks, as its background collector does); a range the heap has since given back is refused by
// the system, harmlessly.
struct LargePages::Gatherer {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
  bool stop = false;
  std::thread thread{[this] { run(); }};

  ~Gatherer() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_one();
    thread.join();
  }
  void add(std::uintptr_t lo, std::uintptr_t hi) {
    {
      std::lock_guard lock(mutex);
      ranges.emplace_back(lo, hi);
    }
    wake.notify_one();
  }
  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !ranges.empty(); });
      if (stop) return;
      auto [lo, hi] = ranges.front();
      ranges.pop_front();
      for (std::uintptr_t at = lo; at < hi; at += kLargePage) {
        lock.unlock();
        // The part of the page not yet touched is put in place first, as a large page, so the
        // frames never fault on it; it changes no byte, so the heap may be in use meanwhile.
        madvise(reinterpret_cast<void*>(at), kLargePage, MADV_POPULATE_WRITE);
        madvise(reinterpret_cast<void*>(at), kLargePage, MADV_COLLAPSE);
        lock.lock();
        if (stop) return;
      }
    }
  }
};

LargePages::LargePages() {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // The heap is grown once by what a big mission needs and never given back, so a mission's
  // set-up finds it already in place: growing it there cost a page fault every 4 KB of the
  // crowd's copies, about a quarter of a 1,000-zombie set-up.
  mallopt(M_TRIM_THRESHOLD, kKeptHeap);
  if (void* grown = std::malloc(kReserve)) std::free(grown);
  offer();
}

LargePages::~LargePages() = default;

void LargePages::offer() {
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
  if (!gatherer_) gatherer_ = std::make_unique<Gatherer>();
  gatherer_->add(lo, hi);
}

#else

struct LargePages::Gatherer {};
LargePages::LargePages() = default;
LargePages::~LargePages() = default;
void LargePages::offer() {}

#endif

}  // namespace engine::memory
