/*
 * Writes a 44-byte header and then the samples, each number split into bytes with the low one
 * first, so the result does not depend on the machine's byte order. The sizes are worked out
 * before the first write, so the header needs no patching afterwards.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/util/log.h"

namespace engine {

namespace {

void put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

bool write_wav(const std::string& path, int sample_rate, const std::vector<float>& stereo) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    log::warning("Cannot write the sound file " + path);
    return false;
  }
  // An odd last sample is dropped, and the cap keeps frames × 4 within 32 bits.
  const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(stereo.size() / 2, 0x3fffffff));
  const std::uint32_t data_bytes = frames * 4;
  out.write("RIFF", 4);
  put32(out, 36 + data_bytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, static_cast<std::uint32_t>(sample_rate));
  put32(out, static_cast<std::uint32_t>(sample_rate) * 4);
  put16(out, 4);
  put16(out, 16);
  out.write("data", 4);
  put32(out, data_bytes);
  for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * 2; ++i) {
    const float s = std::isfinite(stereo[i]) ? std::clamp(stereo[i], -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps both ends in range: −1 gives −32767 and 0.5 gives 16384.
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
  }
  if (!out) {
    log::warning("Writing the sound file " + path + " failed");
    return false;
  }
  return true;
}

}  // namespace engine
