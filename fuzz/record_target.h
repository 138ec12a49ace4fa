#pragma once
// One fuzz target per save record: any bytes go through the reader. It must never crash, and
// what it accepts must write out and read back as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/persist/json_record.h"
#include "engine/util/log.h"

template <class R>
int fuzz_record(const std::uint8_t* data, std::size_t size) {
  engine::log::set_console_enabled(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::RecordResult<R> read = engine::read_record<R>(text);
  if (!read) {
    if (read.error().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string written = engine::write_record(read.value());
  engine::RecordResult<R> again = engine::read_record<R>(written);
  if (!again || engine::write_record(again.value()) != written) std::abort();
  return 0;
}
