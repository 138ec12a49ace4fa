#pragma once
// A crowd's objects are spread over tens of megabytes of heap, and with the small pages a process
// gets by default nearly every object a frame touches costs an address-translation miss on top
// of its cache miss. Where the system gives large pages on request, the heap is offered to them
// each time it has grown by several megabytes: the pages in use are gathered into large ones, and
// the rest of the offered range becomes large as it is first touched. Elsewhere, or when the
// system declines, nothing changes.
//
// It changes how malloc serves the whole process, so it is the executable's choice, never the
// engine's: the app (and the benchmarks that measure the game) set EngineConfig::large_pages,
// and the engine then owns one of these. Tests leave it off.
#include <cstdint>
#include <memory>

namespace engine::memory {

class LargePages {
 public:
  // Has malloc keep blocks of up to 64 MB in the heap too (by default the larger ones get
  // mappings of their own, in small pages), so that the navigation mesh's tiles and the crowd's
  // arrays share the heap's large pages; grows the heap by what a big mission needs (48 MB) and
  // has malloc keep what it frees at the top; then offers the heap, whose new part the thread
  // puts in place in the background, long before a mission (the title and the hub come first).
  LargePages();
  ~LargePages();  // waits for the large page being gathered, if any
  LargePages(const LargePages&) = delete;
  LargePages& operator=(const LargePages&) = delete;

  // Cheap when the heap has not grown much since the last call; the engine calls it after every
  // frame. Marking a grown heap is cheap; gathering the pages already in use into large ones is
  // not (a few milliseconds a large page when the system must first free one), so a thread of
  // its own does that, page by page, while the frames go on: a scene just built does not stall
  // its first frames for the 26 MB of a 1,000-zombie mission.
  void offer();

 private:
  struct Gatherer;
  std::uintptr_t offered_to_ = 0;  // the heap is offered up to here
  std::unique_ptr<Gatherer> gatherer_;  // started with the first range to gather
};

}  // namespace engine::memory
