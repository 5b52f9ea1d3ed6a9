#include "engine/render/texture.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>

namespace tobbin {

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

Texture::~Texture() {
    // A renderer destroys its textures itself; only a live one's copy is ours to free.
    if (texture_ && !owner_.expired())
        SDL_DestroyTexture(texture_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::solid(int width, int height, unsigned char r, unsigned char g,
                                        unsigned char b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s)
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    return std::make_shared<Texture>(s);
}

SDL_Texture* Texture::on(const std::shared_ptr<SDL_Renderer>& renderer) {
    if (!renderer || !surface_)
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

} // namespace tobbin
