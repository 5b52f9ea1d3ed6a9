#pragma once
// Writing sounds as WAV files (16-bit PCM, mono).

#include <cstdint>
#include <string>
#include <vector>

namespace tobbin {

// Writes through a temporary file next to path that is renamed into place, so a failed run never leaves
// half a file; false (and one logged error) when the file cannot be written.
bool writeWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples);

} // namespace tobbin
