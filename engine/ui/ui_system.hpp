#pragma once
// The interface pass of the frame. Before the components' Update it fits the root canvases to the screen,
// places every rectangle (layout controllers arrange their children first), rebuilds the drawing list and
// lets the current event system send this frame's pointer events. After the world cameras have drawn, it
// runs the same pass again (so changes made during the frame show at once) and draws the canvases.

#include "engine/core/engine.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace tobbin {

class Graphic;
class Canvas;
class Texture;

// A component that places the rectangles of its object's children (layout groups, sliders); the pass
// calls it before it places the children.
class UiLayoutController {
public:
    virtual ~UiLayoutController() = default;
    virtual void arrangeChildren(RectTransform& self) = 0;
};

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    static UiSystem* instance();

    void preUpdate() override;
    void render() override;

    // Places everything and rebuilds the drawing list.
    void refresh();
    // Every graphic that takes the pointer at the screen point, top-most first.
    std::vector<UiHit> raycast(glm::vec2 screen);

private:
    // A graphic in drawing order, with its root canvas (valid until the next refresh).
    struct Item {
        Graphic* graphic;
        Canvas* canvas;
        std::optional<UiRect> clip; // screen rectangle of the nearest masks
    };
    void walk(GameObject& g, Canvas& root, const UiRect* parent, std::optional<UiRect> clip);

    std::vector<Item> items_;
    std::vector<Canvas*> roots_;
    std::shared_ptr<Texture> white_;
};

} // namespace tobbin
