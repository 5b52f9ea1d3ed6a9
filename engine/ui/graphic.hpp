#pragma once
// Graphic: the base of everything drawn on a canvas (images, raw images, texts), and the painter that
// draws their rectangles on the screen.
//
// A graphic with raycastTarget receives the pointer where its hit test accepts the point: by default the
// whole rectangle; subclasses can narrow the shape (a circle, a diamond, …).

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"
#include "engine/ui/rect_transform.hpp"

#include <array>
#include <memory>
#include <optional>

struct SDL_Renderer;
struct SDL_Rect;

namespace tobbin {

class Camera;
class Canvas;
class Texture;
class Sprite;
class DrawnSize;

// Draws interface rectangles for one canvas at a time.
class UiPainter {
public:
    // white: a one-pixel white texture, for plain colours.
    UiPainter(std::shared_ptr<SDL_Renderer> renderer, int screenHeight, Texture& white);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void setCanvas(const Canvas* canvas) { canvas_ = canvas; }
    // Limits drawing to a screen rectangle (none: the whole screen).
    void setClip(const std::optional<UiRect>& screenRect);
    // Draws the texture (or a plain colour without one) over a rectangle of rt's own space, multiplied by
    // tint; uv picks the part of the texture (0..1 from its lower-left corner).
    void draw(const RectTransform& rt, const UiRect& local, Texture* texture, Color tint,
              const UiRect& uv = {{0, 0}, {1, 1}});
    // The same with a sprite's picture, vector art rasterised at the size it is drawn (size follows it).
    void draw(const RectTransform& rt, const UiRect& local, Sprite& sprite, Color tint, DrawnSize& size);
    // Asks for the rasterisation that draw would make.
    void prefetch(const RectTransform& rt, const UiRect& local, Sprite& sprite, Color tint,
                  const DrawnSize& size) const;
    // Screen pixels per unit of rt's own space (vertically).
    float pixelScale(const RectTransform& rt) const;

private:
    glm::vec2 toTarget(const glm::vec3& world) const;
    // Lower left, lower right, upper right and upper left corners of a rectangle of rt's space on screen.
    std::array<glm::vec2, 4> corners(const RectTransform& rt, const UiRect& local) const;
    // The size on screen of a rectangle of rt's space.
    glm::vec2 pixels(const std::array<glm::vec2, 4>& corners) const {
        return {glm::length(corners[1] - corners[0]), glm::length(corners[3] - corners[0])};
    }

    std::shared_ptr<SDL_Renderer> renderer_;
    int screenHeight_;
    const Canvas* canvas_ = nullptr;
    Texture& white_;
};

class Graphic : public Component {
    TOBBIN_TYPE(Graphic, Component)

    Color color{};
    bool raycastTarget = true;

    RectTransform& rectTransform() const { return RectTransform::of(gameObject()); }
    // The root canvas it is drawn on, or nullptr.
    Canvas* canvas() const { return rectTransform().canvas(); }

    // The colour a selectable's feedback multiplies in (not a designer field).
    void setFeedbackTint(Color c) { tint_ = c; }
    Color drawColor() const { return color * tint_; }

    virtual void drawUi(UiPainter& painter) = 0;
    // Before the graphics of a frame are drawn: asks the prefetch workers for the pictures its draw will
    // rasterise, so that those of the whole interface are read in parallel.
    virtual void prepareUi(UiPainter&) {}
    // Whether the screen point hits the graphic; eventCamera is its canvas's (nullptr for overlays).
    virtual bool hitTest(glm::vec2 screen, const Camera* eventCamera) const;
    // The size it would like in canvas units (layout groups that control sizes use it); 0 when none.
    virtual glm::vec2 preferredSize() const { return {0, 0}; }

private:
    Color tint_{};
};

// Clips the graphics of its descendants to its rectangle, for drawing and for the pointer.
class RectMask2D : public Component {
    TOBBIN_TYPE(RectMask2D, Component)
};

} // namespace tobbin
