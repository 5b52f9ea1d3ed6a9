#pragma once
// Vector art rasterised to an exact size. Big pictures (the hills across a whole screen) are rasterised in
// horizontal bands on several threads at once, each band from the same art cut to its rows.

#include <string>

struct SDL_Surface;

namespace tobbin {

// SVG text rasterised to exactly width × height pixels (32-bit ARGB; the art keeps its proportions and
// stands at the top left, the rest transparent); nullptr on failure. bands: how many threads share the work
// (0: as many as its size is worth; art that cannot be cut is rasterised whole). Safe to call from any
// thread.
SDL_Surface* rasteriseSvgText(const std::string& text, int width, int height, int bands = 0);

} // namespace tobbin
