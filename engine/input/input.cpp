/*
 * Turns finger, mouse and key events into state that holds for a frame, and answers the static
 * Input queries from it. Events set phases and flags as they arrive; newFrame() clears the
 * short-lived ones and carries out the releases put off from the frame before. The queries reach
 * that state through the input system's instance and fall back to false, zero or empty results
 * without one.
 */
#include "engine/input/input.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input_system.hpp"

#include <SDL.h>
#include <algorithm>
#include <string>

namespace tobbin {

// KeyCode values are used directly as keys of a map filled with SDL key codes, so a mismatch must
// stop the build.
static_assert(static_cast<std::int32_t>(KeyCode::Escape) == SDLK_ESCAPE);
static_assert(static_cast<std::int32_t>(KeyCode::Return) == SDLK_RETURN);
static_assert(static_cast<std::int32_t>(KeyCode::F1) == SDLK_F1);

// The down and up flags last one frame. A release put off by press() takes effect here, after the
// clearing, so its up flag stays visible for the new frame.
void InputState::advance(Button& b) {
    b.down = false;
    b.up = false;
    if (b.upPending) {
        b.upPending = false;
        b.held = false;
        b.up = true;
    }
}

void InputState::newFrame() {
    // Ended touches go first, so that those ended by the deferred releases below stay in the list
    // for this frame.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Must come before the deferred releases: fingerUp() puts off a touch that is still Began,
    // which would add to pendingEnds_ during the loop over it.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (auto& e : pendingEnds_)
        fingerUp(e.id, e.pos, e.cancelled);
    pendingEnds_.clear();
    for (Button& b : buttons_)
        advance(b);
    for (auto& [k, b] : keys_)
        advance(b);
}

const Touch* InputState::touch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

bool InputState::fingerHeld(int id) const {
    const Touch* t = touch(id);
    if (!t)
        return false;
    // A finger whose end is waiting for the next frame counts as lifted although its phase is
    // still Began.
    bool ending = std::any_of(pendingEnds_.begin(), pendingEnds_.end(), [&](auto& e) { return e.id == id; });
    return !ending && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}

void InputState::fingerDown(int id, glm::vec2 pos) {
    // A second down for a held finger is taken as a move, so it gets no duplicate touch.
    if (fingerHeld(id))
        return fingerMove(id, pos);
    // A finger lifted earlier this frame comes back as a new touch next to the ended one.
    touches_.push_back({id, pos, {0, 0}, TouchPhase::Began});
}

void InputState::fingerMove(int id, glm::vec2 pos) {
    for (Touch& t : touches_)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            // Adds up across the events of a frame: moves from 10 to 12 to 15 leave a delta of 5.
            t.deltaPosition += pos - t.position;
            t.position = pos;
            // Began is kept even if the finger moves at once, otherwise readers would miss the
            // start of the touch.
            if (t.phase != TouchPhase::Began)
                t.phase = TouchPhase::Moved;
            return;
        }
}

void InputState::fingerUp(int id, glm::vec2 pos, bool cancelled) {
    for (Touch& t : touches_)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            // The touch has not yet been seen for a frame, so its end waits for newFrame(). The
            // position is already final here, so the replayed end adds no movement.
            if (t.phase == TouchPhase::Began) {
                t.position = pos;
                pendingEnds_.push_back({id, pos, cancelled});
                return;
            }
            t.deltaPosition += pos - t.position;
            t.position = pos;
            t.phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
            return;
        }
}

void InputState::press(Button& b, bool down) {
    if (down) {
        // Repeated down events of a held key do not raise the down flag again. With a release
        // pending the press goes on and cancels it: down, up, down within one frame leaves the
        // button held.
        if (b.held && !b.upPending)
            return;
        b.upPending = false;
        b.held = true;
        b.down = true;
    } else if (b.held) {
        // down still set means the press came in this frame, so the release waits for advance(). A
        // button held from an earlier frame is released at once.
        if (b.down)
            b.upPending = true;
        else {
            b.held = false;
            b.up = true;
        }
    }
}

void InputState::mouseButton(int button, bool down) {
    if (valid(button))
        press(buttons_[button], down);
}
void InputState::key(std::int32_t keycode, bool down) {
    // Creates the entry on first use. A release for a key not held changes no flags.
    press(keys_[keycode], down);
}

// Looks up without inserting, so a key that has had no event reads false.
bool InputState::keyHeld(std::int32_t k) const {
    auto it = keys_.find(k);
    return it != keys_.end() && it->second.held;
}
bool InputState::keyDown(std::int32_t k) const {
    auto it = keys_.find(k);
    return it != keys_.end() && it->second.down;
}
bool InputState::keyUp(std::int32_t k) const {
    auto it = keys_.find(k);
    return it != keys_.end() && it->second.up;
}
bool InputState::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](auto& kv) { return kv.second.down; });
}

namespace {
const InputState* state() {
    auto* s = InputSystem::instance();
    return s ? &s->state() : nullptr;
}

std::int32_t keyFromName(std::string_view name) {
    // SDL needs a null-terminated string, which a string_view does not promise.
    std::string n(name);
    SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
    if (k == SDLK_UNKNOWN)
        log::warnOnce("key:" + n, [&] { return fmt::format("Unknown key name '{}'", n); });
    return k;
}

// The keys behind a virtual button (-1 when the button is unknown).
std::int32_t buttonKey(std::string_view name) {
    if (name == "Cancel")
        return SDLK_ESCAPE;
    log::warnOnce("button:" + std::string(name),
                  [&] { return fmt::format("Unknown input button '{}'", name); });
    // query() reads this value as false.
    return SDLK_UNKNOWN;
}

// f selects which flag to read, so the checks for a missing input system and an unknown key are
// shared by the key and button queries.
template <class F> bool query(std::int32_t key, F f) {
    const InputState* s = state();
    return s && key != SDLK_UNKNOWN && (s->*f)(key);
}
} // namespace

int Input::touchCount() {
    return static_cast<int>(touches().size());
}
const std::vector<Touch>& Input::touches() {
    // Gives the returned reference something lasting to point to when no input system exists.
    static const std::vector<Touch> none;
    const InputState* s = state();
    return s ? s->touches() : none;
}
Touch Input::getTouch(int index) {
    auto& t = touches();
    if (index < 0 || index >= static_cast<int>(t.size())) {
        log::warnOnce("touch-index",
                      [&] { return fmt::format("Input::getTouch({}) with {} touches", index, t.size()); });
        // A default Touch has finger id 0 and phase Began, so it looks like a real one; callers
        // should check touchCount() first.
        return {};
    }
    return t[static_cast<std::size_t>(index)];
}
glm::vec2 Input::mousePosition() {
    const InputState* s = state();
    return s ? s->mousePosition() : glm::vec2(0);
}
bool Input::getMouseButton(int b) {
    return state() && state()->mouseHeld(b);
}
bool Input::getMouseButtonDown(int b) {
    return state() && state()->mouseDown(b);
}
bool Input::getMouseButtonUp(int b) {
    return state() && state()->mouseUp(b);
}
bool Input::getKey(KeyCode k) {
    return query(static_cast<std::int32_t>(k), &InputState::keyHeld);
}
bool Input::getKeyDown(KeyCode k) {
    return query(static_cast<std::int32_t>(k), &InputState::keyDown);
}
bool Input::getKeyUp(KeyCode k) {
    return query(static_cast<std::int32_t>(k), &InputState::keyUp);
}
bool Input::getKey(std::string_view name) {
    return query(keyFromName(name), &InputState::keyHeld);
}
bool Input::getKeyDown(std::string_view name) {
    return query(keyFromName(name), &InputState::keyDown);
}
bool Input::getKeyUp(std::string_view name) {
    return query(keyFromName(name), &InputState::keyUp);
}
bool Input::anyKeyDown() {
    return state() && state()->anyKeyDown();
}
bool Input::getButton(std::string_view name) {
    return query(buttonKey(name), &InputState::keyHeld);
}
bool Input::getButtonDown(std::string_view name) {
    return query(buttonKey(name), &InputState::keyDown);
}
bool Input::getButtonUp(std::string_view name) {
    return query(buttonKey(name), &InputState::keyUp);
}

} // namespace tobbin
