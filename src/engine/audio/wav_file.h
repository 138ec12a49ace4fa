#pragma once
// Writes interleaved stereo float frames as a 16-bit PCM WAV file, for listening to what a
// headless run played. Samples outside [−1, 1] are clamped, non-numbers written as silence.
#include <string>
#include <vector>

namespace engine {

// False (and a log line) when the file cannot be written.
bool write_wav(const std::string& path, int sample_rate, const std::vector<float>& stereo);

}  // namespace engine
