#pragma once
// Draws a sprite at its object's transform, tinted by a colour (with alpha), optionally mirrored.

#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"

namespace tobbin {

class SpriteRenderer : public Renderer {
    TOBBIN_TYPE(SpriteRenderer, Renderer)

    AssetRef<Sprite> sprite;
    Color color{};
    bool flipX = false;
    bool flipY = false;

    void setSprite(std::shared_ptr<Sprite> s) { sprite = AssetRef<Sprite>(std::move(s)); }
    Bounds bounds() const override;
    void draw(const RenderContext& ctx) override;
    Color tint() const override { return color * materialTint(); }
    void requestArt() override;
    void prepare(const RenderContext& ctx) override;
    void prepareAhead(const RenderContext& ctx) override;

private:
    // Whether its picture, a raster one, has never been read: asking for it would read it on the spot.
    bool unread() const;
    // Its picture's size on screen this frame.
    glm::vec2 drawnPixels(const Sprite& s, const RenderContext& ctx) const;

    DrawnSize drawnSize_;
    DrawnSize aheadSize_; // its size when last prepared ahead
};

// Draws a texture into the given world-space rectangle: the shared path of sprites and text.
// size and pivot in world units and 0..1; tint multiplies the texture.
void drawTexture(const RenderContext& ctx, Texture& texture, const Transform& at, glm::vec2 size,
                 glm::vec2 pivot, Color tint, bool flipX, bool flipY);
// World-space box of such a rectangle.
Bounds textureBounds(const Transform& at, glm::vec2 size, glm::vec2 pivot);

} // namespace tobbin
