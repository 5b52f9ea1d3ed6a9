/*
 * Draws a string at its object's transform. picture() fetches the texture from the render system's
 * text cache; its pixel size and the anchor then give the world rectangle that bounds() measures
 * and draw() fills.
 */
#include "engine/render/text_mesh.hpp"

#include "engine/render/render_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace tobbin {

TOBBIN_REGISTER(TextMesh) {
    t.field("text", &TextMesh::text);
    t.field("fontSize", &TextMesh::fontSize);
    t.field("characterSize", &TextMesh::characterSize);
    t.field("color", &TextMesh::color);
    t.field("anchor", &TextMesh::anchor);
    t.field("alignment", &TextMesh::alignment);
    t.field("bold", &TextMesh::bold);
}

std::shared_ptr<Texture> TextMesh::picture() const {
    auto* rs = RenderSystem::instance();
    if (!rs || text.empty())
        return nullptr;
    return rs->text().render(text, {fontSize, 0, alignment, bold});
}

glm::vec2 TextMesh::size() const {
    auto p = picture();
    if (!p)
        return {0, 0};
    return glm::vec2(p->width(), p->height()) / Sprite::kPixelsPerUnit * characterSize;
}

glm::vec2 TextMesh::pivot() const {
    // Anchors count along rows of three from the top left: LowerRight is 8, so 8 % 3 = 2 gives x =
    // 1 and 8 / 3 = 2 gives y = 0.
    int a = static_cast<int>(anchor);
    return {static_cast<float>(a % 3) * 0.5f, 1.0f - static_cast<float>(a / 3) * 0.5f};
}

Bounds TextMesh::bounds() const {
    return textureBounds(transform(), size(), pivot());
}

void TextMesh::draw(const RenderContext& ctx) {
    auto p = picture();
    if (!p)
        return;
    // The same formula as size(), without a second lookup; the two must agree or bounds() no
    // longer matches the picture.
    glm::vec2 sz = glm::vec2(p->width(), p->height()) / Sprite::kPixelsPerUnit * characterSize;
    drawTexture(ctx, *p, transform(), sz, pivot(), tint(), false, false);
}

} // namespace tobbin
