#pragma once
// A picture in memory (an SDL surface), its copy on the renderer and its runs for straight copies onto a
// software renderer's surface, each made on first use.

#include "engine/render/pixel_work.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace tobbin {

class PixelRuns;

class Texture {
public:
    // Takes ownership of the surface (converted to 32-bit ARGB).
    explicit Texture(SDL_Surface* surface);
    // A picture of a known size whose pixels are made when first asked for (vector art that may never be
    // drawn at this size). A picture that cannot be made, or comes out another size, is reported once and
    // left transparent at the size promised.
    Texture(int width, int height, std::function<SDL_Surface*()> make);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A plain square of one colour (placeholders).
    static std::shared_ptr<Texture> solid(int width, int height, unsigned char r, unsigned char g,
                                          unsigned char b);

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Surface* surface() const;
    // Whether its pixels have been made (always, but for a picture made on first use not asked for yet).
    bool made() const { return !make_; }
    // The renderer's copy, made (again) when this renderer has none yet; nullptr on failure.
    SDL_Texture* on(const std::shared_ptr<SDL_Renderer>& renderer);
    // The picture's runs (see pixel_runs.hpp), made in the background from the first call on; nullptr
    // until they are done.
    const PixelRuns* runs();
    bool hasRuns() const;

    // This picture with a tint (8-bit red, green, blue and alpha, multiplied in as `tinted` does) and
    // mirroring (BlitFlip bits) baked in. A mirrored copy is made from the first call on; a tinted one only
    // when the same tint was also asked for on the frame before, so that a tint that changes every frame is
    // left to modulation (nullptr). With `wait` it is made at once (or waited for), else in the background
    // with its runs (nullptr until done). A few are kept, the least recently used dropped first.
    Texture* baked(std::uint32_t rgba, int flip, std::uint64_t frame, bool wait = true);
    std::size_t bakedCount() const;

private:
    using Pixels = std::shared_ptr<SDL_Surface>; // shared with the background work reading them
    using Runs = std::shared_ptr<const PixelRuns>;
    struct Baked {
        Pixels pixels;
        Runs runs;
    };
    struct Variant {
        std::uint64_t key;
        std::uint64_t lastUsed;
        std::unique_ptr<Texture> texture; // nullptr: seen once, or being made
        pixel_work::Result<Baked> making;
    };
    Texture(Pixels pixels, Runs runs);
    static Pixels bake(const SDL_Surface& picture, std::uint32_t rgba, int flip);
    // Drops the least recently used baked (or only seen) variant other than `keep` when there are `limit`
    // of them counting `keep`.
    void makeRoom(bool baked, std::size_t limit, std::uint64_t keep);

    std::vector<Variant> variants_;
    mutable std::function<SDL_Surface*()> make_;
    mutable Pixels surface_;
    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<SDL_Renderer> owner_;
    Runs runs_;
    pixel_work::Result<Runs> makingRuns_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace tobbin
