#include "engine/render/texture.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>
#include <algorithm>
#include <utility>

namespace tobbin {
namespace {
constexpr std::size_t kKeptVariants = 4; // baked copies per picture
constexpr std::size_t kSeenVariants = 8; // tints seen once, waiting for a second frame
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
} // namespace

Texture::Texture(SDL_Surface* surface) {
    if (!surface)
        return;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
    } else {
        surface_ = surface;
    }
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

Texture::Texture(int width, int height, std::function<SDL_Surface*()> make)
    : make_(std::move(make)), width_(width), height_(height) {}

SDL_Surface* Texture::surface() const {
    if (!make_)
        return surface_;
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
    if (!s) {
        s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s)
            SDL_FillRect(s, nullptr, 0);
    }
    surface_ = s;
    return surface_;
}

Texture::~Texture() {
    // A renderer destroys its textures itself; only a live one's copy is ours to free.
    if (texture_ && !owner_.expired())
        SDL_DestroyTexture(texture_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (encoded_)
        SDL_FreeSurface(encoded_);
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
    if (texture_ && current)
        SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTextureFromSurface(renderer.get(), surface_);
    owner_ = renderer;
    if (!texture_) {
        log::warnOnce("texture-create", fmt::format("Cannot make a texture: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

SDL_Surface* Texture::encodedFor(SDL_Surface* target) {
    if (!target || !surface())
        return nullptr;
    if (encoded_ && encodedFor_ == target)
        return encoded_;
    if (!encoded_) {
        encoded_ = SDL_DuplicateSurface(surface_);
        if (!encoded_ || SDL_SetSurfaceBlendMode(encoded_, SDL_BLENDMODE_BLEND) != 0 ||
            SDL_SetSurfaceRLE(encoded_, 1) != 0) {
            log::warnOnce("texture-encode", fmt::format("Cannot encode a picture: {}", SDL_GetError()));
            if (encoded_)
                SDL_FreeSurface(std::exchange(encoded_, nullptr));
            return nullptr;
        }
    }
    // SDL encodes a picture for the surface it is first blitted onto: one of its pixels is blitted onto the
    // target's first, which is then put back as it was.
    encodedFor_ = target;
    if (SDL_MUSTLOCK(target))
        return encoded_; // encoded at its first blit
    auto* first = static_cast<Uint32*>(target->pixels);
    const Uint32 kept = *first;
    SDL_Rect clip, one{0, 0, 1, 1}, at{0, 0, 1, 1};
    SDL_GetClipRect(target, &clip);
    SDL_SetClipRect(target, nullptr);
    SDL_BlitSurface(encoded_, &one, target, &at);
    SDL_SetClipRect(target, &clip);
    *first = kept;
    return encoded_;
}

Texture* Texture::baked(std::uint32_t rgba, int flip, std::uint64_t frame) {
    if (!surface())
        return nullptr;
    const std::uint64_t key = (static_cast<std::uint64_t>(rgba) << 2) | static_cast<std::uint64_t>(flip & 3);
    auto it =
        std::find_if(variants_.begin(), variants_.end(), [&](const Variant& v) { return v.key == key; });
    if (it == variants_.end()) {
        makeRoom(false, kSeenVariants, key);
        variants_.push_back({key, frame, nullptr});
        it = variants_.end() - 1;
        if (rgba != kWhite)
            return nullptr;
    } else if (!it->texture && it->lastUsed + 1 != frame) {
        if (it->lastUsed != frame)
            it->lastUsed = frame; // seen again after a gap: wait for the next frame once more
        return nullptr;
    }
    it->lastUsed = frame;
    if (!it->texture) {
        it->texture = bake(rgba, flip);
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
    if (static_cast<std::size_t>(std::count_if(variants_.begin(), variants_.end(), ofKind)) + 1 < limit)
        return;
    auto oldest = variants_.end();
    for (auto v = variants_.begin(); v != variants_.end(); ++v)
        if (ofKind(*v) && (oldest == variants_.end() || v->lastUsed < oldest->lastUsed))
            oldest = v;
    variants_.erase(oldest);
}

std::unique_ptr<Texture> Texture::bake(std::uint32_t rgba, int flip) const {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    const Uint32 mr = rgba >> 24, mg = (rgba >> 16) & 0xFF, mb = (rgba >> 8) & 0xFF, ma = rgba & 0xFF;
    for (int y = 0; y < height_; ++y) {
        const int sy = (flip & 2) ? height_ - 1 - y : y;
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                          static_cast<std::ptrdiff_t>(sy) * surface_->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < width_; ++x) {
            const Uint32 p = src[(flip & 1) ? width_ - 1 - x : x];
            if (rgba == kWhite) {
                dst[x] = p;
                continue;
            }
            // The same integer products SDL's modulated copies use.
            const Uint32 a = ((p >> 24) * ma) / 255, r = (((p >> 16) & 0xFF) * mr) / 255,
                         g = (((p >> 8) & 0xFF) * mg) / 255, b = ((p & 0xFF) * mb) / 255;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return std::make_unique<Texture>(out);
}

} // namespace tobbin
