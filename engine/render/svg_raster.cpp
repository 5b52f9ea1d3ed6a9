#include "engine/render/svg_raster.hpp"

#include "engine/platform/image_io.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <future>
#include <optional>
#include <vector>

namespace tobbin {
namespace {

constexpr int kPixelsPerBand = 250000; // below this, another thread costs more than it saves
constexpr int kMaxBands = 4;

// The rasteriser's picture of the text at the scale that fits width × height (its own size, rounded up).
SDL_Surface* rasteriseAt(const std::string& text, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw)
        return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return s;
}

// Copies the first rows of a picture into the target at row y (exact pixels, no blending).
void place(SDL_Surface* part, SDL_Surface* target, int y, int rows) {
    SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
    SDL_Rect from{0, 0, std::min(target->w, part->w), std::min(rows, part->h)};
    SDL_Rect to{0, y, from.w, from.h};
    SDL_BlitSurface(part, &from, target, &to);
}

} // namespace

SDL_Surface* rasteriseSvgText(const std::string& text, int width, int height, int bands) {
    if (width <= 0 || height <= 0)
        return nullptr;
    if (bands <= 0) {
        const long long pixels = static_cast<long long>(width) * height;
        bands = static_cast<int>(std::clamp<long long>(pixels / kPixelsPerBand, 1, kMaxBands));
    }
    bands = std::clamp(bands, 1, std::max(1, height));
    // The scale the rasteriser fits the art to width × height with; each band is cut at that scale.
    float w = 0, h = 0;
    std::vector<std::string> cuts;
    const int rows = (height + bands - 1) / bands;
    if (bands > 1 && platform::svgStatedSize(text, w, h)) {
        const float scale = std::min(static_cast<float>(width) / w, static_cast<float>(height) / h);
        for (int y = 0; y < height; y += rows) {
            auto cut = platform::svgBand(text, scale, y, std::min(height, y + rows));
            if (!cut) {
                cuts.clear();
                break;
            }
            cuts.push_back(std::move(*cut));
        }
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    SDL_FillRect(out, nullptr, 0);
    if (cuts.empty()) {
        SDL_Surface* whole = rasteriseAt(text, width, height);
        if (!whole) {
            SDL_FreeSurface(out);
            return nullptr;
        }
        place(whole, out, 0, height);
        SDL_FreeSurface(whole);
        return out;
    }
    auto band = [&](std::size_t i) {
        const int y = static_cast<int>(i) * rows;
        return rasteriseAt(cuts[i], width, std::min(height, y + rows) - y);
    };
    std::vector<std::future<SDL_Surface*>> others;
    for (std::size_t i = 1; i < cuts.size(); ++i)
        others.push_back(std::async(std::launch::async, [&band, i] {
            SDL_Surface* s = band(i);
            SDL_TLSCleanup(); // SDL's per-thread state, which only its own threads free on their own
            return s;
        }));
    std::vector<SDL_Surface*> parts{band(0)};
    for (auto& f : others)
        parts.push_back(f.get());
    bool ok = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ok = ok && parts[i];
        if (parts[i]) {
            const int y = static_cast<int>(i) * rows;
            place(parts[i], out, y, std::min(height, y + rows) - y);
            SDL_FreeSurface(parts[i]);
        }
    }
    if (!ok) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

} // namespace tobbin
