/*
 * Turns a sprite or texture into draw calls on UiPainter, tinted by drawColor(). An image passes
 * the same shown rectangle and tint to the prefetch before the frame and to the draw, so the
 * picture asked for is the one drawn.
 */
#include "engine/ui/image.hpp"

namespace tobbin {

TOBBIN_REGISTER(Image) {
    t.field("sprite", &Image::sprite);
    t.field("preserveAspect", &Image::preserveAspect);
}

TOBBIN_REGISTER(RawImage) {
    t.field("texture", &RawImage::textureFile);
    t.field("uvRect", &RawImage::uvRect);
}

glm::vec2 Image::preferredSize() const {
    Sprite* s = sprite.get();
    return s ? s->size() * Sprite::kPixelsPerUnit : glm::vec2(0.0f);
}

void Image::setNativeSize() {
    if (sprite.get()) {
        RectTransform& rt = rectTransform();
        rt.setSizeWithCurrentAnchors(RectAxis::Horizontal, preferredSize().x);
        rt.setSizeWithCurrentAnchors(RectAxis::Vertical, preferredSize().y);
    }
}

// With preserveAspect, the largest centred rectangle of the sprite's proportions: a square sprite
// in a 200 by 100 rectangle is limited by height and covers 100 by 100, leaving 50 free on both
// sides. Without a sprite the whole rectangle is filled.
UiRect Image::shownRect(const Sprite* s) const {
    UiRect r = rectTransform().rect();
    if (s && preserveAspect && s->pixelWidth() > 0 && s->pixelHeight() > 0) {
        float aspect = s->pixelWidth() / s->pixelHeight();
        glm::vec2 fit = r.size.x / r.size.y > aspect ? glm::vec2(r.size.y * aspect, r.size.y)
                                                     : glm::vec2(r.size.x, r.size.x / aspect);
        r = {r.center() - fit * 0.5f, fit};
    }
    return r;
}

void Image::prepareUi(UiPainter& painter) {
    if (Sprite* s = sprite.get())
        painter.prefetch(rectTransform(), shownRect(s), *s, drawColor(), drawnSize_);
}

void Image::drawUi(UiPainter& painter) {
    Sprite* s = sprite.get();
    if (s)
        painter.draw(rectTransform(), shownRect(s), *s, drawColor(), drawnSize_);
    else
        painter.draw(rectTransform(), shownRect(s), nullptr, drawColor());
}

Texture* RawImage::texture() const {
    // A texture set by code wins over the file's; setting a null one brings the file's back.
    if (texture_)
        return texture_.get();
    Sprite* s = textureFile.get();
    return s ? s->texture.get() : nullptr;
}

void RawImage::drawUi(UiPainter& painter) {
    painter.draw(rectTransform(), rectTransform().rect(), texture(), drawColor(),
                 {{uvRect.x, uvRect.y}, {uvRect.z, uvRect.w}});
}

} // namespace tobbin
