#pragma once
// A crowd's objects are spread over tens of megabytes of heap, and with the small pages a process
// gets by default nearly every object a frame touches costs an address-translation miss on top
// of its cache miss. Where the system gives large pages on request, the heap is offered to them
// each time it has grown by several megabytes: the pages in use are gathered into large ones, and
// the rest of the offered range becomes large as it is first touched. Elsewhere, or when the
// system declines, nothing changes.
namespace engine::memory {

// Cheap when the heap has not grown much since the last call; the engine calls it when it is
// made and after every frame. The first call has malloc keep large blocks in the heap as well.
// Gathering pages takes a moment once (about 15 ms for the 26 MB of a 1,000-zombie mission).
void offer_heap_for_large_pages();

}  // namespace engine::memory
