#pragma once
// Image: a sprite stretched over the rectangle (or a plain colour without a sprite), tinted by its colour.
// RawImage: a texture (from a file, or set by code, e.g. a video frame), with a part chosen by uvRect.
// A sprite or texture file that cannot be read draws the loader's placeholder (reported once).

#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"

#include <glm/vec4.hpp>

namespace tobbin {

class Image : public Graphic {
    TOBBIN_TYPE(Image, Graphic)

    AssetRef<Sprite> sprite;
    bool preserveAspect = false;

    void setSprite(std::shared_ptr<Sprite> s) { sprite = AssetRef<Sprite>(std::move(s)); }
    // Sizes the rectangle to the sprite's pixels (100 canvas units per world unit of the sprite).
    void setNativeSize();

    void drawUi(UiPainter& painter) override;
    void prepareUi(UiPainter& painter) override;
    glm::vec2 preferredSize() const override;

private:
    // The part of the rectangle the sprite covers (all of it but where its proportions are kept).
    UiRect shownRect(const Sprite* s) const;

    DrawnSize drawnSize_;
};

class RawImage : public Graphic {
    TOBBIN_TYPE(RawImage, Graphic)

    AssetRef<Sprite> textureFile;
    glm::vec4 uvRect{0, 0, 1, 1}; // x, y, width, height in 0..1 from the lower-left corner

    // A texture made by code; it replaces the file's.
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    Texture* texture() const;

    void drawUi(UiPainter& painter) override;

private:
    std::shared_ptr<Texture> texture_;
};

} // namespace tobbin
