#pragma once
// Writing sounds as WAV files (16-bit PCM, mono).

#include <cstdint>
#include <string>
#include <vector>

namespace tobbin {

// Written as an output the user named (files::writeOutput): a file is replaced whole, a pipe or a device is
// written in place; false (and one logged error) when it cannot be written.
bool writeWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples);

} // namespace tobbin
