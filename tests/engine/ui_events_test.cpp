// Pointer routing of the interface: what is under a pointer, pointer ids, the over-interface test, and
// clicks versus drags inside a scroll container.

#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/engine/ui_support.hpp"

#include <algorithm>
#include <gmock/gmock.h>

namespace tobbin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

nlohmann::json eventSystem() {
    return {{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}};
}

// The high canvas comes first in the file, so its being on top is its sorting order's doing.
nlohmann::json overlappingCanvases() {
    nlohmann::json noRaycast = {{{"type", "Image"}, {"raycastTarget", false}}};
    return {{"objects",
             {eventSystem(), UiTest::canvas("High", 5, {UiTest::box("Top", 300, 300, 100, 100, "#0000ff")}),
              UiTest::canvas("Low", 0,
                             {UiTest::box("A", 100, 100, 200, 200, "#ff0000"),
                              UiTest::box("B", 200, 200, 200, 200, "#00ff00"),
                              {{"name", "Glass"},
                               {"components",
                                {{{"type", "RectTransform"},
                                  {"anchorMin", {0, 0}},
                                  {"anchorMax", {0, 0}},
                                  {"pivot", {0, 0}},
                                  {"anchoredPosition", {100, 100}},
                                  {"sizeDelta", {100, 100}}},
                                 {{"type", "Image"}, {"raycastTarget", false}}}}}})}}};
}

TEST_F(UiTest, TopMostWidgetByCanvasOrderThenSiblingOrder) {
    loadJson(overlappingCanvases());
    frames(1);
    struct Case {
        float x, y;
        const char* expected; // nullptr: nothing
    };
    const Case cases[] = {
        {150, 150, "A"},   // A alone (the glass on top of it takes no pointer)
        {250, 250, "B"},   // A and B overlap: the later sibling
        {350, 350, "Top"}, // B under the higher canvas's box
        {700, 700, nullptr},
    };
    for (const Case& c : cases) {
        GameObject* hit = objectAt(c.x, c.y);
        EXPECT_EQ(hit ? hit->name() : "nothing", c.expected ? c.expected : "nothing") << c.x << "," << c.y;
    }
    // Drawing follows the same order.
    auto frame = RenderSystem::instance()->readFrame();
    EXPECT_EQ(frame.at(250, 250)[1], 255);
    EXPECT_EQ(frame.at(350, 350)[2], 255);

    // Moving A to the end of its siblings puts it on top at once, for the pointer and the picture.
    GameObject::find("/Low/A")->transform().setAsLastSibling();
    EXPECT_EQ(objectAt(250, 250)->name(), "A");
    frames(1);
    EXPECT_EQ(RenderSystem::instance()->readFrame().at(250, 250)[0], 255);
}

// Records in Update, for each touch that began this frame and for the mouse, what the current event
// system answers (the question a touch dispatcher asks after the frame's updates).
class OverProbe : public Component {
    TOBBIN_TYPE(OverProbe, Component)
    bool addSystem = false;
    std::vector<std::string> answers;
    void Update() override {
        if (addSystem && !EventSystem::current())
            gameObject().addComponent<EventSystem>();
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began)
                note(t.fingerId);
        if (Input::getMouseButtonDown(0))
            for (int id : {-1, -2, -3})
                note(id);
    }
    void note(int id) {
        answers.push_back(std::to_string(id) +
                          (EventSystem::current()->isPointerOverGameObject(id) ? ":over" : ":world"));
    }
};
TOBBIN_REGISTER(OverProbe) {
    t.field("addSystem", &OverProbe::addSystem);
}

TEST_F(UiTest, PointerOverInterfaceInTheFrameOfThePress) {
    for (bool systemAddedLate : {false, true}) {
        SCOPED_TRACE(systemAddedLate ? "event system added during the frame" : "event system in the scene");
        start();
        nlohmann::json objects = {
            canvas("Canvas", 0, {box("Panel", 0, 0, 400, 300)}),
            {{"name", "Probe"}, {"components", {{{"type", "OverProbe"}, {"addSystem", systemAddedLate}}}}}};
        if (!systemAddedLate)
            objects.push_back(eventSystem());
        loadJson({{"objects", objects}});
        frames(1);
        play({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 100}, {"y", 100}},
              {{"frame", 1}, {"finger", 1}, {"phase", "began"}, {"x", 900}, {"y", 500}},
              {{"frame", 2}, {"finger", 0}, {"phase", "ended"}},
              {{"frame", 2}, {"finger", 1}, {"phase", "ended"}},
              {{"frame", 4}, {"mouse", 0}, {"phase", "began"}, {"x", 50}, {"y", 50}},
              {{"frame", 5}, {"mouse", 0}, {"phase", "ended"}},
              {{"frame", 6}, {"mouse", 0}, {"phase", "began"}, {"x", 800}, {"y", 50}},
              {{"frame", 7}, {"mouse", 0}, {"phase", "ended"}}});
        auto* probe = GameObject::find("Probe")->getComponent<OverProbe>();
        EXPECT_THAT(probe->answers, ElementsAre("0:over", "1:world", "-1:over", "-2:over", "-3:over",
                                                "-1:world", "-2:world", "-3:world"));
    }
}

TEST_F(UiTest, PressThatClosesItsWidgetStillCountsAsOverTheInterface) {
    loadJson({{"objects",
               {eventSystem(),
                canvas("Canvas", 0,
                       {box("Cover", 0, 0, 400, 300, "#808080",
                            {{{"type", "PointerProbe"}, {"hideOnDown", true}}})}),
                {{"name", "Probe"}, {"components", {{{"type", "OverProbe"}}}}}}}});
    frames(1);
    play({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 100}, {"y", 100}},
          {{"frame", 2}, {"finger", 0}, {"phase", "ended"}}});
    EXPECT_FALSE(GameObject::find("/Canvas")->children()[0]->activeSelf());
    EXPECT_THAT(GameObject::find("Probe")->getComponent<OverProbe>()->answers, ElementsAre("0:over"));
}

TEST_F(UiTest, PointerIdsOfFingersAndMouseButtons) {
    loadJson(
        {{"objects",
          {eventSystem(),
           canvas("Canvas", 0, {box("Pad", 0, 0, 400, 300, "#808080", {{{"type", "PointerProbe"}}})})}}});
    frames(1);
    struct Case {
        const char* source;
        int id;
        int expected;
    };
    for (const Case& c :
         {Case{"finger", 3, 3}, Case{"mouse", 0, -1}, Case{"mouse", 1, -2}, Case{"mouse", 2, -3}}) {
        PointerProbe::events().clear();
        play({{{"frame", 1}, {c.source, c.id}, {"phase", "began"}, {"x", 100}, {"y", 100}},
              {{"frame", 2}, {c.source, c.id}, {"phase", "ended"}, {"x", 100}, {"y", 100}}});
        std::string id = std::to_string(c.expected);
        std::vector<std::string> presses;
        for (auto& e : PointerProbe::events())
            if (e.find("Enter") == std::string::npos && e.find("Exit") == std::string::npos)
                presses.push_back(e);
        EXPECT_THAT(presses, ElementsAre("Pad:Down:" + id, "Pad:Up:" + id, "Pad:Click:" + id))
            << c.source << " " << c.id;
    }
    // A finger enters on its press and leaves on its release; the mouse stays inside until it moves away.
    PointerProbe::events().clear();
    play({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 50}, {"y", 50}},
          {{"frame", 2}, {"finger", 0}, {"phase", "ended"}}});
    EXPECT_THAT(PointerProbe::events(),
                ElementsAre("Pad:Enter:0", "Pad:Down:0", "Pad:Up:0", "Pad:Click:0", "Pad:Exit:0"));
}

// A list that scrolls vertically, with a button in its content.
nlohmann::json scrollList() {
    nlohmann::json button = UiTest::box("Item", 50, 700, 200, 100, "#f08a4b", {{{"type", "Button"}}});
    nlohmann::json content =
        UiTest::box("Content", 0, -600, 300, 900, "#ffffff", nlohmann::json::array(), {button});
    nlohmann::json list =
        UiTest::box("List", 100, 100, 300, 300, "#dddddd",
                    {{{"type", "RectMask2D"}},
                     {{"type", "ScrollRect"},
                      {"horizontal", false},
                      {"content", {{"ref", "/Canvas/List/Content"}, {"component", "RectTransform"}}}}},
                    {content});
    return {{"objects", {eventSystem(), UiTest::canvas("Canvas", 0, {list})}}};
}

TEST_F(UiTest, ScrollListTakesDragsFromItsButtons) {
    struct Case {
        float move; // pixels up between press and release
        bool clicks;
    };
    for (const Case& c : {Case{0, true}, Case{6, true}, Case{80, false}}) {
        SCOPED_TRACE(c.move);
        start();
        loadJson(scrollList());
        frames(1);
        auto* button = GameObject::find("/Canvas/List/Content/Item")->getComponent<Button>();
        auto* list = GameObject::find("/Canvas/List")->getComponent<ScrollRect>();
        int clicks = 0;
        button->onClick.add([&] { ++clicks; });
        // The item's centre: list (100, 100) + content (0, −600) + item (50, 700) + half its size.
        float x = 250, y = 250;
        std::vector<nlohmann::json> events = {
            {{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", x}, {"y", y}}};
        for (int step = 1; step <= 4; ++step)
            events.push_back({{"frame", 1 + step},
                              {"finger", 0},
                              {"phase", "moved"},
                              {"x", x},
                              {"y", y + c.move * step / 4}});
        events.push_back({{"frame", 6}, {"finger", 0}, {"phase", "ended"}});
        play(events);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        float scrolled = list->content->anchoredPosition.y + 600;
        if (c.clicks) {
            EXPECT_EQ(scrolled, 0);
            continue;
        }
        EXPECT_FALSE(button->isPointerDown()) << "the drag let go of the button's press";
        EXPECT_GT(scrolled, c.move * 0.9f);
        // The list glides on after the release until it is stopped.
        EXPECT_GT(list->velocity().y, 0);
        frames(3);
        float glided = list->content->anchoredPosition.y + 600;
        EXPECT_GT(glided, scrolled);
        list->stopMovement();
        frames(2);
        EXPECT_EQ(list->content->anchoredPosition.y + 600, glided);
    }
}

// A button that takes drags itself and passes them on to the container above it, clicking only when it
// was not dragged (how buttons inside scroll lists can be built on the button's virtual operations).
class PassingButton : public Button {
    TOBBIN_TYPE(PassingButton, Button)
    Ref<Component> container;
    int drags = 0;
    void Start() override { container = ui::findHandler(gameObject().parent(), kBeginDrag); }
    unsigned handledEvents() const override {
        return Button::handledEvents() | kBeginDrag | kDrag | kEndDrag;
    }
    void OnBeginDrag(PointerEventData& d) override {
        ++drags;
        pass(&PointerHandler::OnBeginDrag, d);
    }
    void OnDrag(PointerEventData& d) override { pass(&PointerHandler::OnDrag, d); }
    void OnEndDrag(PointerEventData& d) override { pass(&PointerHandler::OnEndDrag, d); }
    void OnPointerClick(PointerEventData& d) override {
        if (drags == 0)
            Button::OnPointerClick(d);
    }
    void pass(void (PointerHandler::*op)(PointerEventData&), PointerEventData& d) {
        if (auto* h = dynamic_cast<PointerHandler*>(container.get()))
            (h->*op)(d);
    }
};
TOBBIN_REGISTER(PassingButton) {}

TEST_F(UiTest, ButtonSubclassPassesItsDragsToTheContainer) {
    nlohmann::json scene = scrollList();
    scene["objects"][1]["children"][0]["children"][0]["children"][0]["components"][2]["type"] =
        "PassingButton";
    loadJson(scene);
    frames(1);
    auto* button = GameObject::find("/Canvas/List/Content/Item")->getComponent<PassingButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->container.get(), GameObject::find("/Canvas/List")->getComponent<ScrollRect>());
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });
    play({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 250}, {"y", 250}},
          {{"frame", 2}, {"finger", 0}, {"phase", "moved"}, {"x", 250}, {"y", 290}},
          {{"frame", 3}, {"finger", 0}, {"phase", "moved"}, {"x", 250}, {"y", 330}},
          {{"frame", 4}, {"finger", 0}, {"phase", "ended"}}});
    EXPECT_EQ(button->drags, 1);
    EXPECT_EQ(clicks, 0);
    // The list follows the finger from where the drag began (40 pixels above the press), and glides on.
    float scrolled =
        GameObject::find("/Canvas/List/Content")->getComponent<RectTransform>()->anchoredPosition.y + 600;
    EXPECT_GT(scrolled, 40);
}

TEST_F(UiTest, MaskedOutPartsTakeNoPointer) {
    loadJson(scrollList());
    frames(1);
    // The content reaches below the list, where the mask hides it.
    EXPECT_EQ(objectAt(150, 90), nullptr);
    EXPECT_EQ(objectAt(150, 110)->name(), "Content");
}

} // namespace
} // namespace tobbin::testing
