#pragma once
// Image files: PNG encoding of pixel buffers.

#include <cstdint>
#include <string>

namespace tobbin::platform {

// Writes 8-bit RGBA pixels (rows top to bottom, `stride` bytes apart) as a PNG file, atomically. False on
// failure, with the reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, int stride,
              std::string& error);

} // namespace tobbin::platform
