/*
 * Feeds the input layer scripted timelines, pushed SDL events and a configured file, then checks
 * what the Input queries report frame by frame. Timeline tests build their events with times from
 * frame(), hand them to play(), which installs them in the InputSystem, and only then step the
 * engine with frames(). describe() flattens touches and mouse buttons into one string, so a whole
 * frame is compared at once. Rejected timelines are checked through the error text of the parser
 * or of the started InputSystem.
 */
#include "engine/input/input_system.hpp"
#include "engine/render/camera.hpp"
#include "tests/support/engine_fixture.hpp"

#include <SDL.h>
#include <fstream>

namespace tobbin::testing {
namespace {

// The enum value is the index, so the table must keep the order of TouchPhase; a value past the
// last name would read outside the array.
const char* phaseName(TouchPhase p) {
    static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
    return names[static_cast<int>(p)];
}

// This frame's input as text: "0:began 1:moved | m0:down,held m1:up".
std::string describe() {
    std::string s;
    for (const Touch& t : Input::touches()) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(t.fingerId);
        s += ':';
        s += phaseName(t.phase);
    }
    // Mouse flags are collected apart from the touches so that the " |" separator appears only
    // when a button has something to report. With no touches the text starts with that separator,
    // as in " | m0:up".
    std::string m;
    for (int b = 0; b < 3; ++b) {
        std::string flags;
        if (Input::getMouseButtonDown(b))
            flags += "down,";
        if (Input::getMouseButton(b))
            flags += "held,";
        if (Input::getMouseButtonUp(b))
            flags += "up,";
        // Each flag brings its own comma; substr drops the last one, so "down,held," becomes
        // "down,held".
        if (!flags.empty())
            m += " m" + std::to_string(b) + ":" + flags.substr(0, flags.size() - 1);
    }
    return m.empty() ? s : s + " |" + m;
}

// t of an event that lands in frame k (game time k / 60 at 60 frames a second).
double frame(int k) {
    // Half a frame early keeps rounding from moving an event into a neighbouring frame: frame(2)
    // is 1.5 / 60 = 0.025 s, midway between frames 1 and 2.
    return (k - 0.5) / 60.0;
}

class InputTest : public EngineTest {
public:
    // Takes the bare event array and wraps it in the object the parser expects. A failed
    // ASSERT_TRUE leaves only this function, so the calling test carries on without the new
    // timeline.
    void play(const nlohmann::json& events) {
        std::string error;
        auto tl = InputTimeline::parse({{"events", events}}, error);
        ASSERT_TRUE(tl) << error;
        InputSystem::instance()->setTimeline(std::move(*tl));
    }
};

// Events may share a time but must not go backwards. Ended events carry no position, and finger 0
// is reported stationary in frame 2 although no event says so.
TEST_F(InputTest, TimelineGivesPhasesPerFrame) {
    play({{{"t", frame(1)}, {"finger", 0}, {"phase", "began"}, {"x", 100}, {"y", 100}},
          {{"t", frame(2)}, {"finger", 1}, {"phase", "began"}, {"x", 300}, {"y", 300}},
          {{"t", frame(2)}, {"finger", 1}, {"phase", "ended"}},
          {{"t", frame(2)}, {"mouse", 0}, {"phase", "began"}, {"x", 10}, {"y", 10}},
          {{"t", frame(3)}, {"finger", 0}, {"phase", "moved"}, {"x", 150}, {"y", 90}},
          {{"t", frame(3)}, {"mouse", 1}, {"phase", "began"}, {"x", 20}, {"y", 10}},
          {{"t", frame(3)}, {"mouse", 1}, {"phase", "ended"}},
          {{"t", frame(4)}, {"mouse", 0}, {"phase", "ended"}},
          {{"t", frame(4)}, {"finger", 0}, {"phase", "stationary"}},
          {{"t", frame(5)}, {"finger", 0}, {"phase", "ended"}}});
    // One entry per frame, starting with frame 1. The last is empty because nothing is left down
    // once finger 0 has ended.
    const char* expected[] = {
        "0:began",
        "0:stationary 1:began | m0:down,held",
        // A finger lifted in the frame it went down ends in the next one; so does a mouse click.
        "0:moved 1:ended | m0:held m1:down,held",
        "0:stationary | m0:up m1:up",
        "0:ended",
        "",
    };
    for (int k = 0; k < 6; ++k) {
        frames(1);
        EXPECT_EQ(describe(), expected[k]) << "frame " << k + 1;
        // This is frame 3. Finger 0 went from (100, 100) to (150, 90), hence the delta (50, -10);
        // the pointer is where button 1 was pressed, though button 0 went down elsewhere.
        if (k == 2) {
            EXPECT_EQ(Input::getTouch(0).position, glm::vec2(150, 90));
            EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(50, -10));
            EXPECT_EQ(Input::mousePosition(), glm::vec2(20, 10));
        }
    }
}

TEST_F(InputTest, WorldPointsArePlacedThroughTheMainCamera) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({2, 0, -10});
    cam->addComponent<Camera>();
    // The point is 1 right of and 1 below the camera at (2, 0), so it lands 72 pixels right of and
    // below the screen centre (640, 360), at (712, 288).
    play({{{"t", frame(1)}, {"finger", 3}, {"phase", "began"}, {"wx", 3}, {"wy", -1}}});
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // getTouch takes a position in the touch list, not a finger id: finger 3 is the first entry.
    EXPECT_EQ(Input::getTouch(0).fingerId, 3);
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(640 + 72, 360 - 72))
        << "72 pixels per unit, origin bottom left";
}

TEST_F(InputTest, EscapeIsTheBackKeyAndTheCancelButton) {
    // A key event without a phase is a tap, down in frame 2 and up in frame 3, while "began" alone
    // holds the key until something ends it.
    play({{{"t", frame(2)}, {"key", "escape"}}, {{"t", frame(4)}, {"key", "space"}, {"phase", "began"}}});
    frames(1);
    EXPECT_FALSE(Input::getButtonDown("Cancel"));
    frames(1);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::getKeyDown("escape"));
    EXPECT_TRUE(Input::getButtonDown("Cancel"));
    frames(1);
    EXPECT_FALSE(Input::getButtonDown("Cancel"));
    EXPECT_TRUE(Input::getButtonUp("Cancel"));
    frames(3);
    EXPECT_TRUE(Input::getKey(KeyCode::Space)) << "a key with phase began stays held";
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_TRUE(logs.contains("Unknown input button 'Jump'"));
}

TEST_F(InputTest, SdlEventsReachInputAndTheMouseCanActAsFinger) {
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 20;
    push(e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_AC_BACK;
    push(key);
    frames(1);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 700)) << "SDL's y runs down, ours up";
    EXPECT_EQ(Input::touchCount(), 0) << "headless, the mouse is only a mouse";
    EXPECT_TRUE(Input::getButtonDown("Cancel")) << "the device back key";

    InputSystem::instance()->mouseAsTouch = true;
    // The event is reused: changing the type leaves button, x and y as they were, so this releases
    // the left button still held from the previous frame.
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 200;
    push(e);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // A device id can be any number; the touch is reported under a small id instead, here 1.
    finger.tfinger.fingerId = 987654;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    push(finger);
    frames(1);
    // The button was released and pressed again within the frame.
    ASSERT_EQ(describe(), "0:began 1:began | m0:down,held,up")
        << "mouse as finger 0, the touch takes the next id";
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(200, 700));
    // SDL gives finger positions as fractions of the window: 0.25 * 1280 = 320 and 0.5 * 720 =
    // 360.
    EXPECT_EQ(Input::getTouch(1).position, glm::vec2(320, 360));
}

struct BadTimeline {
    const char* json;
    const char* message;
};

// The numbers 1e39 and -1e300 fit a double but not a float, whose limit is about 3.4e38, so they
// test the range check rather than the JSON reader.
TEST_F(InputTest, BadTimelinesAreRejectedNamingTheEvent) {
    const BadTimeline cases[] = {
        {R"([])", "an object with an \"events\" list"},
        {R"({"events": [{"t": 0, "finger": 0, "phase": "pressed", "x": 1, "y": 1}]})",
         "event 0: unknown phase 'pressed'"},
        {R"({"events": [{"t": 0, "finger": 0, "phase": "began", "x": 1, "y": 1}, {"t": 1, "finger": 0, "phase": "moved"}]})",
         "event 1: a 'moved' event needs x/y or wx/wy"},
        {R"({"events": [{"t": 0, "finger": 2, "phase": "ended"}]})", "event 0: finger 2 is not down"},
        {R"({"events": [{"t": 0, "finger": 0, "phase": "began", "x": 1}]})", "event 0: 'y' is missing"},
        {R"({"events": [{"t": 0, "finger": 0, "phase": "began", "x": 1, "y": 1, "wx": 1, "wy": 1}]})",
         "not both"},
        {R"({"events": [{"t": 0, "key": "nokey"}]})", "event 0: unknown key 'nokey'"},
        {R"({"events": [{"t": 0, "key": "a", "z": 1}]})", "event 0: unknown field 'z'"},
        {R"({"events": [{"t": 1, "key": "a"}, {"t": 0.5, "key": "a"}]})", "event 1: 't' goes back in time"},
        {R"({"events": [{"t": 0, "mouse": 3, "phase": "began", "x": 1, "y": 1}]})",
         "mouse buttons are 0, 1 and 2"},
        {R"({"events": [{"t": 0, "mouse": 0, "phase": "stationary"}]})", "unknown phase 'stationary'"},
        {R"({"events": [{"t": 0, "mouse": 0, "key": "a", "phase": "began"}]})", "exactly one of"},
        {R"({"events": [{"finger": 0, "phase": "began", "x": 1, "y": 1}]})", "'t' (seconds) is missing"},
        {R"({"events": [{"t": 0, "finger": 0, "phase": "began", "x": 1e39, "y": 1}]})",
         "'x' is out of range"},
        {R"({"events": [{"t": 0, "finger": 0, "phase": "began", "wx": 0, "wy": -1e300}]})",
         "'wy' is out of range"},
    };
    for (const auto& c : cases) {
        std::string error;
        // json::parse throws on malformed text, so each case must be valid JSON that only the
        // timeline rules refuse.
        EXPECT_FALSE(InputTimeline::parse(nlohmann::json::parse(c.json), error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

TEST_F(InputTest, ConfiguredTimelineFileIsCheckedWhenTheEngineStarts) {
    std::string file = ::testing::TempDir() + "bad-timeline.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // start() reads it.
    std::ofstream(file)
        << R"({"events": [{"t": 0, "key": "escape"}, {"t": 0.1, "finger": 0, "phase": "hop"}]})";
    EngineConfig cfg = defaultConfig();
    cfg.inputFile = file;
    start(cfg);
    const std::string& error = InputSystem::instance()->timelineError();
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find("event 1: unknown phase 'hop'"), std::string::npos) << error;
    EXPECT_TRUE(logs.contains("Input timeline rejected"));
    frames(2); // runs without input
}

} // namespace
} // namespace tobbin::testing
