/*
 * Declares a renderer whose fields describe a text and whose picture is looked up again when its
 * size, bounds or drawing is needed, so a changed field takes effect without any refresh call.
 */
#pragma once
// Text in the world: drawn at 100 font pixels per world unit (times characterSize), anchored to its object.

#include "engine/render/renderer.hpp"
#include "engine/render/text_cache.hpp"

namespace tobbin {

// pivot() computes with these values, so their order, row by row from the top left, must stay.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextMesh : public Renderer {
    TOBBIN_TYPE(TextMesh, Renderer)

    std::string text;
    int fontSize = 48;
    // Stretches the finished picture, while fontSize changes the pixels drawn: a picture 200
    // pixels wide is 2 units at 1 and 4 units at 2.
    float characterSize = 1;
    Color color{};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    // Places the lines against each other inside the picture; anchor places the whole picture.
    TextAlign alignment = TextAlign::Center;
    bool bold = false;

    // Size of the text in world units (before the transform's scale).
    glm::vec2 size() const;
    Bounds bounds() const override;
    void draw(const RenderContext& ctx) override;
    Color tint() const override { return color * materialTint(); }

private:
    std::shared_ptr<Texture> picture() const;
    glm::vec2 pivot() const;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::TextAnchor, {"upperLeft", tobbin::TextAnchor::UpperLeft},
            {"upperCenter", tobbin::TextAnchor::UpperCenter}, {"upperRight", tobbin::TextAnchor::UpperRight},
            {"middleLeft", tobbin::TextAnchor::MiddleLeft},
            {"middleCenter", tobbin::TextAnchor::MiddleCenter},
            {"middleRight", tobbin::TextAnchor::MiddleRight}, {"lowerLeft", tobbin::TextAnchor::LowerLeft},
            {"lowerCenter", tobbin::TextAnchor::LowerCenter}, {"lowerRight", tobbin::TextAnchor::LowerRight})
TOBBIN_ENUM(tobbin::TextAlign, {"left", tobbin::TextAlign::Left}, {"center", tobbin::TextAlign::Center},
            {"right", tobbin::TextAlign::Right})
