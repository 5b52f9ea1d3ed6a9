/*
 * Draws a string through the renderer's text service and measures its natural size. drawUi asks
 * for a picture at the size it has on the screen, then divides by the pixel scale to place it in
 * canvas units. preferredSize measures at scale 1 without wrapping. Both do nothing without a
 * render system, text or a positive font size.
 */
#include "engine/ui/text.hpp"

#include "engine/core/log.hpp"
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(Text) {
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("bold", &Text::bold);
    t.field("alignment", &Text::alignment);
    t.field("horizontalOverflow", &Text::horizontalOverflow);
}

namespace {
// Relies on TextAnchor counting three columns per row from the top: value 5 is column 2, row 1.
int column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}
} // namespace

TextStyle Text::style(float pixelScale, float wrapWidth) const {
    TextStyle s;
    s.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelScale)));
    // A width of 0 turns wrapping off, so a very narrow rectangle is raised to 1 rather than
    // rounded down to 0.
    s.wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap
                      ? std::max(1, static_cast<int>(std::lround(wrapWidth * pixelScale)))
                      : 0;
    s.align = static_cast<TextAlign>(column(alignment));
    s.bold = bold;
    return s;
}

void Text::checkFont() const {
    if (!font.empty() && font != kDefaultFont)
        log::warnOnce("ui-font:" + font, [&] {
            return fmt::format("{}: the font '{}' is not available; drawing with {}", gameObject().path(),
                               font, kDefaultFont);
        });
}

glm::vec2 Text::preferredSize() const {
    auto* rs = RenderSystem::instance();
    if (!rs || text.empty() || fontSize <= 0)
        return {0, 0};
    TextStyle s = style(1, 0);
    // In Wrap mode style() has turned the width of 0 into 1, so it must be reset here.
    s.wrapWidth = 0;
    glm::vec2 size(0.0f);
    std::size_t start = 0;
    // The `<=` counts an empty line after a final '\n'. On the last line end is text.size(), so
    // start passes it and the loop stops.
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        auto [w, h] = rs->text().measure(std::string_view(text).substr(start, end - start), s);
        size.x = std::max(size.x, static_cast<float>(w));
        size.y += static_cast<float>(h);
        start = end + 1;
    }
    return size;
}

void Text::drawUi(UiPainter& painter) {
    auto* rs = RenderSystem::instance();
    if (!rs || text.empty() || fontSize <= 0)
        return;
    checkFont();
    const RectTransform& rt = rectTransform();
    UiRect r = rt.rect();
    float k = painter.pixelScale(rt);
    if (k <= 0)
        return;
    auto picture = rs->text().render(text, style(k, r.size.x));
    // Without a picture the width is estimated at half the font size per byte, limited to the
    // rectangle.
    glm::vec2 size = picture
                         ? glm::vec2(picture->width(), picture->height()) / k
                         : glm::vec2(std::min(r.size.x, 0.5f * static_cast<float>(fontSize * text.size())),
                                     static_cast<float>(fontSize));
    glm::vec2 at;
    // Column 0, 1 or 2 takes none, half or all of the free space: text 120 wide in a rectangle of
    // 200 starts 40 in when centred. Rows count down from the top, as y points up.
    at.x = r.min.x + (r.size.x - size.x) * 0.5f * static_cast<float>(column(alignment));
    at.y = r.max().y - size.y - (r.size.y - size.y) * 0.5f * static_cast<float>(row(alignment));
    if (picture)
        painter.draw(rt, {at, size}, picture.get(), drawColor());
    else
        painter.draw(rt, {at, size}, nullptr, Color{0.5f, 0.5f, 0.5f, 0.5f * drawColor().a});
}

} // namespace tobbin
