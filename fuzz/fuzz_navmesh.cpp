// The reader of a kept navigation mesh: any bytes, never a crash; a mesh it accepts answers
// queries. The header's checksum is set to match what follows it first, so that the inputs
// reach the checks of the tiles and Detour behind them rather than stopping at the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t hash = 0;
  if (bytes.size() >= engine::nav_file::kHeaderSize) {
    std::memcpy(&hash, bytes.data() + engine::nav_file::kHashAt, sizeof hash);
    const std::uint64_t sum = engine::nav_file_checksum(std::string_view(bytes).substr(engine::nav_file::kHeaderSize));
    std::memcpy(bytes.data() + engine::nav_file::kChecksumAt, &sum, sizeof sum);
  }
  std::string why;
  const auto mesh = engine::NavMesh::from_bytes(bytes, hash, engine::NavMeshBuildSettings{}, why);
  if (!mesh) {
    if (why.empty()) std::abort();  // a refused file says why
    return 0;
  }
  const engine::Vec3 lo = mesh->bounds_min(), hi = mesh->bounds_max(), mid = (lo + hi) * 0.5f;
  std::vector<engine::Vec3> corners;
  mesh->find_path(lo, hi, corners);
  mesh->find_path(mid, lo, corners);
  mesh->sample_position(mid, 5);
  mesh->raycast(lo, hi);
  return 0;
}
