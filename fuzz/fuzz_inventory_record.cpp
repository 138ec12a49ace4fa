// The reader of the inventory save file.
#include "fuzz/record_target.h"
#include "game/profile/profile_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_record<game::InventoryData>(data, size);
}
