#pragma once
// Image files: PNG encoding and decoding of pixel buffers, the size of vector art.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tobbin::platform {

// Writes 8-bit RGBA pixels (rows top to bottom, `stride` bytes apart) as a PNG file, atomically. False on
// failure, with the reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, int stride,
              std::string& error);

// Reads an image file as 8-bit RGBA pixels (rows top to bottom); false, with the pixels left empty, when it
// cannot be read.
bool readImage(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

// The size in pixels an SVG file is rasterised at by default (not rounded), read without rasterising it:
// its root element's width and height, in pixels or an absolute unit (96 pixels per inch), each taken from
// the viewBox where it is missing or relative. False when the file cannot be read or tells no size.
bool svgSize(const std::string& path, float& width, float& height);
// The width and height an SVG text's root element states as plain numbers of pixels.
bool svgStatedSize(std::string_view text, float& width, float& height);

// SVG text cut to the rows y0 (included) to y1 (excluded) of its rasterisation at `scale` pixels per pixel
// of its stated size: its height and viewBox changed, everything else kept, so that rasterising it at the
// same scale gives those rows. Nothing when its root element does not state its width and height in pixels
// with a viewBox of the same size.
std::optional<std::string> svgBand(const std::string& text, float scale, int y0, int y1);

} // namespace tobbin::platform
