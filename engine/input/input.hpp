#pragma once
// Input of the current frame: touches, mouse buttons 0–2 and position, keys and the virtual button
// "Cancel". Positions are screen pixels with the origin at the bottom left.
//
// Phases follow the fingers from frame to frame: a touch begins, then each frame it is moved or
// stationary, and it ends (or is cancelled) in a frame of its own, after which it is gone. A finger or
// button that goes down and up within one frame is reported down in that frame and up in the next, so no
// press is lost.

#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tobbin {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f}; // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Key codes of the keys the engine names (the values are SDL's).
enum class KeyCode : std::int32_t { Backspace = 8, Return = 13, Escape = 27, Space = 32, F1 = 0x4000003A };

// The state the back-ends write and the Input queries read.
class InputState {
public:
    // Starts a frame: last frame's ended touches go, deferred releases happen, held fingers turn stationary.
    void newFrame();

    void fingerDown(int id, glm::vec2 pos);
    void fingerMove(int id, glm::vec2 pos);
    void fingerUp(int id, glm::vec2 pos, bool cancelled = false);
    bool fingerHeld(int id) const;
    void mouseMove(glm::vec2 pos) { mouse_ = pos; }
    void mouseButton(int button, bool down);
    void key(std::int32_t keycode, bool down);

    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int fingerId) const;
    glm::vec2 mousePosition() const { return mouse_; }
    bool mouseHeld(int b) const { return valid(b) && buttons_[b].held; }
    bool mouseDown(int b) const { return valid(b) && buttons_[b].down; }
    bool mouseUp(int b) const { return valid(b) && buttons_[b].up; }
    bool keyHeld(std::int32_t k) const;
    bool keyDown(std::int32_t k) const;
    bool keyUp(std::int32_t k) const;
    bool anyKeyDown() const;

private:
    struct Button {
        bool held = false, down = false, up = false, upPending = false;
    };
    static bool valid(int b) { return b >= 0 && b < 3; }
    void press(Button& b, bool down);
    static void advance(Button& b);

    struct PendingEnd {
        int id;
        glm::vec2 pos;
        bool cancelled;
    };
    std::vector<Touch> touches_;
    std::vector<PendingEnd> pendingEnds_;
    glm::vec2 mouse_{0.0f};
    Button buttons_[3];
    std::unordered_map<std::int32_t, Button> keys_;
};

// Queries on the running engine's input (all false or empty without one).
struct Input {
    static int touchCount();
    static const std::vector<Touch>& touches();
    static Touch getTouch(int index);
    static glm::vec2 mousePosition();
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    // Keys by name ("escape", "space", "a", "f1"); an unknown name is reported once and reads false.
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    static bool anyKeyDown();
    // Virtual buttons: "Cancel" is the escape key (and the device's back key).
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
};

} // namespace tobbin
