#pragma once
// Helpers of the interface tests: scene nodes for overlay canvases and boxes, scripted pointers, and a
// component that records the pointer events it receives.

#include "engine/core/reflection.hpp"
#include "engine/ui/pointer_events.hpp"
#include "tests/support/engine_fixture.hpp"

#include <string>
#include <vector>

namespace tobbin::testing {

// Records "name:Event:pointerId" lines in a shared list.
class PointerProbe : public Component, public PointerHandler {
    TOBBIN_TYPE(PointerProbe, Component)

    // Deactivates its object when pressed (a "tap anywhere to close" cover).
    bool hideOnDown = false;

    static std::vector<std::string>& events();
    unsigned handledEvents() const override;
    void OnPointerEnter(PointerEventData& d) override { note("Enter", d); }
    void OnPointerExit(PointerEventData& d) override { note("Exit", d); }
    void OnPointerDown(PointerEventData& d) override;
    void OnPointerUp(PointerEventData& d) override { note("Up", d); }
    void OnPointerClick(PointerEventData& d) override { note("Click", d); }

private:
    void note(const char* what, const PointerEventData& d);
};

class UiTest : public EngineTest {
public:
    void SetUp() override;

    // An overlay canvas (scale 1, so canvas units are screen pixels).
    static nlohmann::json canvas(const std::string& name, int order, nlohmann::json children,
                                 nlohmann::json extra = nlohmann::json::array());
    // A box at (x, y) with size (w, h) from its parent's lower-left corner, with an Image of that colour.
    static nlohmann::json box(const std::string& name, float x, float y, float w, float h,
                              const std::string& color = "#808080",
                              nlohmann::json extra = nlohmann::json::array(),
                              nlohmann::json children = nlohmann::json::array());

    // Schedules pointer events: each has "frame" (1 = the next frame) instead of "t". Returns the last
    // event's frame.
    int script(std::vector<nlohmann::json> events);
    // The same, then runs until one frame after the last event.
    void play(std::vector<nlohmann::json> events) { frames(script(std::move(events)) + 1); }
    GameObject* objectAt(float x, float y) const;
};

} // namespace tobbin::testing
