#pragma once
// Sprite: a picture with its size in pixels, a pivot and a scale of pixels per world unit.
//
// Sprites are loaded from data/art (SVG rasterised at 100 pixels per unit, PNG or JPEG) once per file and
// scale. Vector art whose size its file states is read at that size only when something draws it so (most
// is drawn at the size it has on screen instead). A file that cannot be read is reported once and drawn as
// a magenta square.

#include "engine/render/texture.hpp"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace tobbin {

class Sprite {
public:
    static constexpr float kPixelsPerUnit = 100;
    // Longest side, in pixels, vector art is ever rasterised at.
    static constexpr int kMaxSide = 4096;

    // A sprite from a file under the data folder, at 100 pixels per unit (the AssetRef loader).
    static std::shared_ptr<Sprite> loadAsset(const std::string& path);
    // Reads an image file (an SVG at 100 pixels per unit times scale, within kMaxSide) into a new surface;
    // nullptr on failure, with the reason in SDL's error. Safe to call from another thread.
    static SDL_Surface* rasterise(const std::string& file, float scale);
    // An SVG file rasterised to exactly width × height pixels (32-bit ARGB); nullptr on failure. Safe to
    // call from another thread.
    static SDL_Surface* rasteriseSized(const std::string& file, int width, int height);
    // The same rasterised at scale × 100 pixels per unit (SVG; bitmaps keep their pixels), cached.
    static std::shared_ptr<Sprite> load(const std::string& path, float scale);
    // Whether the file is vector art (rasterised at any size).
    static bool vectorArt(const std::string& path);
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, glm::vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kPixelsPerUnit);

    std::shared_ptr<Texture> texture;
    glm::vec2 pivot{0.5f, 0.5f}; // 0..1 from the bottom-left corner
    float pixelsPerUnit = kPixelsPerUnit;
    std::string path;
    bool placeholder = false;

    // Size in pixels of the picture.
    float pixelWidth() const { return texture ? static_cast<float>(texture->width()) : 0.0f; }
    float pixelHeight() const { return texture ? static_cast<float>(texture->height()) : 0.0f; }
    // Size in world units.
    glm::vec2 size() const { return glm::vec2(pixelWidth(), pixelHeight()) / pixelsPerUnit; }

    // The picture for a copy drawn width × height pixels: vector art rasterised at that size (kept while
    // it is drawn), other pictures as they are. While the drawn size is still changing (settled false, a
    // scale animation), a kept rasterisation within a few percent of it serves instead of a new one.
    // Without wait, a rasterisation the prefetch workers have not finished yet is left to them and the
    // nearest picture at hand serves meanwhile (a window that changed size shows its old pictures).
    std::shared_ptr<Texture> textureAt(int width, int height, bool settled, bool wait = true);
    // Asks the prefetch workers for the rasterisation textureAt would make, if any, so that the pictures of
    // a frame are read in parallel.
    void prefetchAt(int width, int height, bool settled);
    // For a picture about to be shown at that size: the one textureAt would give if it is at hand without
    // waiting or rasterising (made, kept, or read by the prefetch workers); otherwise it is asked for, after
    // the pictures of the frame, and nullptr given.
    std::shared_ptr<Texture> textureAhead(int width, int height);
    // Rasterisations made by textureAt so far (each art and size once).
    std::size_t rasterisations() const { return rasterisations_; }

private:
    struct Sized {
        int width, height;
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUsed;
    };
    // Whether the picture as loaded serves that size (not vector art, or rasterised at it).
    bool rasterisedAt(int width, int height) const;
    // The kept rasterisation of that size (while not settled, one within a few percent), or nullptr.
    Sized* keptNear(int width, int height, bool settled);
    // The kept picture closest to that width (the one as loaded included).
    std::shared_ptr<Texture> nearest(int width) const;
    // Keeps a rasterisation made for that size.
    std::shared_ptr<Texture> keep(SDL_Surface* surface, int width, int height, std::uint64_t frame);

    std::vector<Sized> sized_;
    std::size_t rasterisations_ = 0;
};

// Tracks the on-screen size of one drawn picture from frame to frame: settled once it stays the same.
class DrawnSize {
public:
    // Whether the size is the same as the last time it was seen (same: without remembering it).
    bool same(glm::vec2 pixels) const { return pixels == last_; }
    // Whether no size has been seen yet.
    bool first() const { return last_.x < 0; }
    bool settled(glm::vec2 pixels) {
        const bool same = pixels == last_;
        last_ = pixels;
        return same;
    }

private:
    glm::vec2 last_{-1.0f, -1.0f};
};

} // namespace tobbin
