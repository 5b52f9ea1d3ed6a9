/*
 * Builds scene nodes as JSON, feeds scripted pointers to the input system and records what probes
 * receive. The nodes from canvas and box nest into each other and do nothing until a test loads
 * them. Scripted events are given in frames and become times on the engine's clock, so a script
 * must be set just before the frames it counts are run. Probes write to one list, which SetUp
 * empties for the next test.
 */
#include "tests/engine/ui_support.hpp"

#include "engine/input/input_system.hpp"
#include "engine/ui/event_system.hpp"

namespace tobbin::testing {

TOBBIN_REGISTER(PointerProbe) {
    t.field("hideOnDown", &PointerProbe::hideOnDown);
}

std::vector<std::string>& PointerProbe::events() {
    // One list for the whole process, so entries outlive the probe and the scene that made them.
    static std::vector<std::string> list;
    return list;
}

unsigned PointerProbe::handledEvents() const {
    // This mask must stay in step with the OnPointer handlers the class overrides.
    return kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick;
}

void PointerProbe::OnPointerDown(PointerEventData& d) {
    // Noted before the object is deactivated, so the Down line precedes whatever the deactivation
    // may add.
    note("Down", d);
    if (hideOnDown)
        gameObject().setActive(false);
}

void PointerProbe::note(const char* what, const PointerEventData& d) {
    events().push_back(gameObject().name() + ":" + what + ":" + std::to_string(d.pointerId));
}

void UiTest::SetUp() {
    EngineTest::SetUp();
    PointerProbe::events().clear();
}

nlohmann::json UiTest::canvas(const std::string& name, int order, nlohmann::json children,
                              nlohmann::json extra) {
    nlohmann::json comps = {{{"type", "Canvas"}, {"sortingOrder", order}}};
    for (auto& c : extra)
        comps.push_back(c);
    return {{"name", name}, {"components", comps}, {"children", children}};
}

nlohmann::json UiTest::box(const std::string& name, float x, float y, float w, float h,
                           const std::string& color, nlohmann::json extra, nlohmann::json children) {
    // Anchors and pivot at zero make the anchored position the distance between the two lower-left
    // corners, and the size delta the size.
    nlohmann::json comps = {{{"type", "RectTransform"},
                             {"anchorMin", {0, 0}},
                             {"anchorMax", {0, 0}},
                             {"pivot", {0, 0}},
                             {"anchoredPosition", {x, y}},
                             {"sizeDelta", {w, h}}},
                            {{"type", "Image"}, {"color", color}}};
    for (auto& c : extra)
        comps.push_back(c);
    return {{"name", name}, {"components", comps}, {"children", children}};
}

int UiTest::script(std::vector<nlohmann::json> events) {
    // The highest frame wins, so the result doesn't depend on the order of the events. An empty
    // list gives 0.
    int last = 0;
    for (auto& e : events) {
        int frame = e["frame"].get<int>();
        last = std::max(last, frame);
        e.erase("frame");
        // Assumes 60 frames a second: at time 2.0, frame 3 becomes 2.05.
        e["t"] = engine->time().time + frame / 60.0;
    }
    std::string error;
    auto timeline = InputTimeline::parse({{"events", events}}, error);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded here
    // and the check below keeps an empty timeline from being dereferenced.
    EXPECT_TRUE(timeline) << error;
    if (timeline)
        engine->system<InputSystem>()->setTimeline(std::move(*timeline));
    return last;
}

GameObject* UiTest::objectAt(float x, float y) const {
    return EventSystem::current() ? EventSystem::current()->objectUnder({x, y}) : nullptr;
}

} // namespace tobbin::testing
