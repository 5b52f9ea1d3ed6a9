/*
 * Keeps a picture as ARGB8888 pixels and derives from them what drawing needs: an SDL texture for
 * one renderer at a time, its pixel runs, and copies with a tint and mirroring baked in. The
 * pixels are reached through surface(), which makes a lazily given picture on first use. Runs and
 * copies can be made by pixel_work jobs that later calls collect, so callers must be ready for
 * nullptr. Jobs share ownership of the pixels they read.
 */
#include "engine/render/texture.hpp"

#include "engine/core/log.hpp"
#include "engine/render/pixel_runs.hpp"
#include "engine/render/pixel_work.hpp"

#include <SDL.h>
#include <algorithm>
#include <utility>

namespace tobbin {
namespace {
constexpr std::size_t kKeptVariants = 4; // baked copies per picture
constexpr std::size_t kSeenVariants = 8; // tints seen once (or being baked), waiting for a second frame

std::shared_ptr<SDL_Surface> owned(SDL_Surface* s) {
    return s ? std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface) : nullptr;
}
} // namespace

// Takes ownership of the surface, freeing it once converted; a null surface or a failed conversion
// leaves no pixels.
Texture::Texture(SDL_Surface* surface) {
    if (!surface)
        return;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface_ = owned(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_FreeSurface(surface);
    } else {
        surface_ = owned(surface);
    }
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

// The size is read from surface_, as pixels has been moved from by then; pixels must not be null.
Texture::Texture(Pixels pixels, Runs runs)
    : surface_(std::move(pixels)), runs_(std::move(runs)), width_(surface_->w), height_(surface_->h) {}

Texture::Texture(int width, int height, std::function<SDL_Surface*()> make)
    : make_(std::move(make)), width_(width), height_(height) {}

SDL_Surface* Texture::surface() const {
    if (!make_)
        return surface_.get();
    // Emptying make_ before the call means the picture is made once at most, even if that fails.
    SDL_Surface* s = std::exchange(make_, nullptr)();
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    if (s && (s->w != width_ || s->h != height_)) {
        log::warnOnce("texture-size", fmt::format("A picture made on first use is {} x {}, not {} x {}", s->w,
                                                  s->h, width_, height_));
        SDL_FreeSurface(s);
        s = nullptr;
    }
    // A failed picture becomes a transparent one of the stated size.
    if (!s) {
        s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s)
            SDL_FillRect(s, nullptr, 0);
    }
    surface_ = owned(s);
    return surface_.get();
}

Texture::~Texture() {
    // A renderer destroys its textures itself; only a live one's copy is ours to free.
    if (texture_ && !owner_.expired())
        SDL_DestroyTexture(texture_);
}

std::shared_ptr<Texture> Texture::solid(int width, int height, unsigned char r, unsigned char g,
                                        unsigned char b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s)
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    return std::make_shared<Texture>(s);
}

SDL_Texture* Texture::on(const std::shared_ptr<SDL_Renderer>& renderer) {
    if (!renderer || !surface())
        return nullptr;
    auto current = owner_.lock();
    if (texture_ && current == renderer)
        return texture_;
    // An expired owner has already destroyed its texture, so the old pointer is simply
    // overwritten; one that belongs to another live renderer is destroyed here first.
    if (texture_ && current)
        SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTextureFromSurface(renderer.get(), surface_.get());
    owner_ = renderer;
    if (!texture_) {
        log::warnOnce("texture-create",
                      [] { return fmt::format("Cannot make a texture: {}", SDL_GetError()); });
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

const PixelRuns* Texture::runs() {
    if (runs_)
        return runs_.get();
    // The first call only starts the job; later ones give nullptr until it is done, then take its
    // result.
    if (!makingRuns_.valid()) {
        if (surface())
            makingRuns_ = pixel_work::run(
                [pixels = surface_]() -> Runs { return std::make_shared<const PixelRuns>(*pixels); });
        return nullptr;
    }
    if (!makingRuns_.done())
        return nullptr;
    runs_ = makingRuns_.wait();
    makingRuns_ = {};
    return runs_.get();
}

bool Texture::hasRuns() const {
    return runs_ || makingRuns_.done();
}

Texture* Texture::baked(std::uint32_t rgba, int flip, std::uint64_t frame, bool wait) {
    if (!surface())
        return nullptr;
    // The low two bits hold the mirroring, the rest the tint: rgba 0x80 with flip 3 gives 0x203.
    const std::uint64_t key = (static_cast<std::uint64_t>(rgba) << 2) | static_cast<std::uint64_t>(flip & 3);
    auto it =
        std::find_if(variants_.begin(), variants_.end(), [&](const Variant& v) { return v.key == key; });
    if (it == variants_.end()) {
        makeRoom(false, kSeenVariants, key);
        variants_.push_back({key, frame, nullptr, {}});
        it = variants_.end() - 1;
        // An untinted copy is made at once. A tint must be seen in two frames in a row: first seen
        // in frame 10, it is baked in frame 11, but if it returns only in frame 15, then in 16 at
        // the earliest. A tint that is new in each frame is thus not baked.
        if (rgba != kUntinted)
            return nullptr;
    } else if (!it->texture && !it->making.valid() && it->lastUsed + 1 != frame) {
        if (it->lastUsed != frame)
            it->lastUsed = frame; // seen again after a gap: wait for the next frame once more
        return nullptr;
    }
    it->lastUsed = frame;
    if (!it->texture) {
        // A caller that waits bakes here, without runs, unless a job is already on it; then it
        // waits for that job instead of baking twice.
        if (!it->making.valid() && wait) {
            if (Pixels pixels = bake(*surface_, rgba, flip))
                it->texture.reset(new Texture(std::move(pixels), nullptr));
        } else {
            if (!it->making.valid())
                it->making = pixel_work::run([pixels = surface_, rgba, flip] {
                    Baked b{bake(*pixels, rgba, flip), nullptr};
                    if (b.pixels)
                        b.runs = std::make_shared<const PixelRuns>(*b.pixels);
                    return b;
                });
            if (!wait && !it->making.done())
                return nullptr;
            const Baked b = it->making.wait();
            it->making = {};
            if (b.pixels)
                it->texture.reset(new Texture(b.pixels, b.runs));
        }
        if (!it->texture)
            return nullptr;
        // The new copy is in the list but not counted by makeRoom, hence the + 1: four others lose
        // one, leaving four in all. Erasing can shift the entries, so the copy is looked up again.
        makeRoom(true, kKeptVariants + 1, key);
        it = std::find_if(variants_.begin(), variants_.end(), [&](const Variant& v) { return v.key == key; });
    }
    return it->texture.get();
}

std::size_t Texture::bakedCount() const {
    return static_cast<std::size_t>(std::count_if(variants_.begin(), variants_.end(),
                                                  [](const Variant& v) { return v.texture != nullptr; }));
}

void Texture::makeRoom(bool baked, std::size_t limit, std::uint64_t keep) {
    auto ofKind = [&](const Variant& v) { return (v.texture != nullptr) == baked && v.key != keep; };
    // Adds one for the entry kept or about to be added. The limit must be at least 2: with 1 and
    // no match, end() would be erased below.
    if (static_cast<std::size_t>(std::count_if(variants_.begin(), variants_.end(), ofKind)) + 1 < limit)
        return;
    auto oldest = variants_.end();
    for (auto v = variants_.begin(); v != variants_.end(); ++v)
        if (ofKind(*v) && (oldest == variants_.end() || v->lastUsed < oldest->lastUsed))
            oldest = v;
    variants_.erase(oldest);
}

Texture::Pixels Texture::bake(const SDL_Surface& picture, std::uint32_t rgba, int flip) {
    const int w = picture.w, h = picture.h;
    Pixels out = owned(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out)
        return nullptr;
    for (int y = 0; y < h; ++y) {
        // Flip value 2 mirrors top to bottom and 1 left to right: in a picture 4 pixels wide, x =
        // 0 then reads column 3.
        const int sy = (flip & 2) ? h - 1 - y : y;
        const std::uint32_t* src = rowOf(picture, sy);
        std::uint32_t* dst = rowOf(*out, y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = src[(flip & 1) ? w - 1 - x : x];
            dst[x] = rgba == kUntinted ? p : tinted(p, rgba);
        }
    }
    return out;
}

} // namespace tobbin
