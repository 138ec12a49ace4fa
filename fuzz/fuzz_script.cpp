// The reader of input scripts: any bytes, never a crash or a value out of its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::ScriptRead read = engine::read_script(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (read.errors.empty() == read.commands.empty()) std::abort();  // either it plays or it says why
  for (const engine::ScriptCommand& c : read.commands) {
    if (!std::isfinite(c.seconds) || std::fabs(c.seconds) > engine::kMaxScriptSeconds) std::abort();
    if (c.count < 0 || c.count > engine::kMaxScriptFrames) std::abort();
    for (const auto* p : {&c.x1, &c.y1, &c.x2, &c.y2})
      if (!std::isfinite(p->value) || std::fabs(p->value) > engine::kMaxCoordinate) std::abort();
  }
  return 0;
}
