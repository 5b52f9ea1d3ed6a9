#pragma once
// A picture in memory (an SDL surface) and its copy on the renderer, made on first use.

#include <memory>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace tobbin {

class Texture {
public:
    // Takes ownership of the surface (converted to 32-bit ARGB).
    explicit Texture(SDL_Surface* surface);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A plain square of one colour (placeholders).
    static std::shared_ptr<Texture> solid(int width, int height, unsigned char r, unsigned char g,
                                          unsigned char b);

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Surface* surface() const { return surface_; }
    // The renderer's copy, made (again) when this renderer has none yet; nullptr on failure.
    SDL_Texture* on(const std::shared_ptr<SDL_Renderer>& renderer);

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<SDL_Renderer> owner_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace tobbin
