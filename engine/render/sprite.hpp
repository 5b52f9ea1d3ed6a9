#pragma once
// Sprite: a picture with its size in pixels, a pivot and a scale of pixels per world unit.
//
// Sprites are loaded from data/art (SVG rasterised at 100 pixels per unit, PNG or JPEG) once per file and
// scale. A file that cannot be read is reported once and drawn as a magenta square.

#include "engine/render/texture.hpp"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Surface;

namespace tobbin {

class Sprite {
public:
    static constexpr float kPixelsPerUnit = 100;

    // A sprite from a file under the data folder, at 100 pixels per unit (the AssetRef loader).
    static std::shared_ptr<Sprite> loadAsset(const std::string& path);
    // Reads an image file (an SVG at 100 pixels per unit times scale) into a new surface; nullptr on failure.
    // Safe to call from another thread.
    static SDL_Surface* rasterise(const std::string& file, float scale);
    // The same rasterised at scale × 100 pixels per unit (SVG; bitmaps keep their pixels), cached.
    static std::shared_ptr<Sprite> load(const std::string& path, float scale);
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
};

} // namespace tobbin
