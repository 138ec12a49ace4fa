// The reader of the preferences file: any bytes, never a crash; an accepted file says nothing
// is wrong and a refused one says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/persist/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::PrefsRead read = engine::read_prefs_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.error.empty() && !read.values.empty()) std::abort();  // a refused file yields nothing
  return 0;
}
