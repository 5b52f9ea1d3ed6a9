#pragma once
// Image files: PNG encoding of pixel buffers.

#include <cstdint>
#include <string>

namespace tobbin::platform {

// Writes 8-bit RGBA pixels (rows top to bottom, `stride` bytes apart) as a PNG file. False on failure.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, int stride);

} // namespace tobbin::platform
