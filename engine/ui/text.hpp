#pragma once
// Text on a canvas, drawn with SDL_ttf through the renderer's text cache (Andika, or DejaVu Sans when
// Andika is missing), placed inside its rectangle by its alignment and tinted by its colour.
//
// The typeface is the engine's own; a `font` naming another one is reported once and drawn with it. When
// no typeface can be loaded at all, a grey bar stands in for the text.

#include "engine/render/text_cache.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/graphic.hpp"

#include <string>

namespace tobbin {

enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
    TOBBIN_TYPE(Text, Graphic)

    static constexpr const char* kDefaultFont = "Andika";

    std::string text;
    std::string font;  // empty: the default typeface
    int fontSize = 32; // canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    void drawUi(UiPainter& painter) override;
    // The size of the text on one line per '\n', in canvas units.
    glm::vec2 preferredSize() const override;

private:
    TextStyle style(float pixelScale, float wrapWidth) const;
    void checkFont() const;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::HorizontalWrapMode, {"wrap", tobbin::HorizontalWrapMode::Wrap},
            {"overflow", tobbin::HorizontalWrapMode::Overflow})
