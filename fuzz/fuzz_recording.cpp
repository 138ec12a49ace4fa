// The reader of recordings (--replay): any bytes, never a crash, never a read past the end; a
// refused file says why, and an accepted one writes back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/replay/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const engine::replay::Decoded d = engine::replay::decode(bytes, "0.24.0");
  if (!d.recording && d.error.empty()) std::abort();
  if (d.recording && engine::replay::encode(*d.recording) != bytes) std::abort();
  return 0;
}
