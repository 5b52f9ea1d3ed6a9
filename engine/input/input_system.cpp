/*
 * Feeds device events and the scripted timeline into one InputState. Each gatherInput call starts
 * a new frame in the state, drains SDL's queue through handle and then applies the timeline events
 * that are due, so both sources land in the same frame. Positions become screen pixels with the
 * origin at the bottom left before they reach the state. Touches and the mouse acting as a finger
 * share one set of small ids, handed out by fingerFor.
 */
#include "engine/input/input_system.hpp"

#include "engine/core/log.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"

#include <SDL.h>

namespace tobbin {
namespace {
InputSystem* g_input = nullptr;
}

TOBBIN_SYSTEM(InputSystem);

InputSystem* InputSystem::instance() {
    return g_input;
}

// mouseAsTouch is declared before engine_ and so initialised first, which is why it reads the
// config from the parameter.
InputSystem::InputSystem(Engine& engine)
    : mouseAsTouch(!engine.config().headless), engine_(engine),
      sdl_(SDL_INIT_EVENTS, engine.config().headless) {
    g_input = this;
    const std::string& file = engine.config().inputFile;
    if (!file.empty()) {
        // A rejected timeline leaves timeline_ empty and the run goes on without it.
        timeline_ = InputTimeline::load(file, timelineError_);
        if (!timeline_)
            log::errorf("Input timeline rejected: {}", timelineError_);
    }
}

InputSystem::~InputSystem() {
    // A newer instance may have taken over the pointer, so it is cleared only while it still
    // refers to this one.
    if (g_input == this)
        g_input = nullptr;
}

void InputSystem::gatherInput() {
    state_.newFrame();
    if (sdl_.ok())
        pollSdl();
    if (timeline_)
        timeline_->apply(engine_.time().time, state_);
}

void InputSystem::pollSdl() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (eventHook && eventHook(e))
            continue;
        handle(e);
    }
}

glm::vec2 InputSystem::windowToScreen(float x, float y) const {
    auto* rs = RenderSystem::instance();
    int ww = 0, wh = 0;
    if (rs && rs->window())
        SDL_GetWindowSize(rs->window(), &ww, &wh);
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // SDL's y grows downwards, the screen's upwards. With an 800x600 window and a 1600x1200 screen
    // both factors are 2, so (200, 150) becomes (400, 1200 - 300 = 900). Without a window the
    // factors stay 1.
    float kx = ww > 0 ? sw / static_cast<float>(ww) : 1, ky = wh > 0 ? sh / static_cast<float>(wh) : 1;
    return {x * kx, sh - y * ky};
}

int InputSystem::fingerFor(std::int64_t sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end())
        return it->second;
    if (!create)
        return -1;
    // The lowest id that no finger (nor the mouse acting as one) holds.
    auto taken = [&](int id) {
        for (auto& [k, v] : fingers_)
            if (v == id)
                return true;
        return state_.fingerHeld(id);
    };
    // If the mouse holds finger 0, the first touch gets 1.
    int id = 0;
    while (taken(id))
        ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void InputSystem::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        engine_.requestQuit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key sends repeated key-downs; only the first one counts as a press.
        if (e.key.repeat)
            break;
        // The device's back key is the escape key.
        SDL_Keycode k = e.key.keysym.sym == SDLK_AC_BACK ? SDLK_ESCAPE : e.key.keysym.sym;
        state_.key(k, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEMOTION:
        // SDL also reports touches as mouse events; taking those too would count one touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        state_.mouseMove(windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        if (mouseAsTouch && state_.fingerHeld(kMouseFinger))
            state_.fingerMove(kMouseFinger, state_.mousePosition());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        glm::vec2 pos = windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        state_.mouseMove(pos);
        state_.mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        if (mouseAsTouch && b == 0) {
            if (e.type == SDL_MOUSEBUTTONDOWN)
                state_.fingerDown(kMouseFinger, pos);
            else
                state_.fingerUp(kMouseFinger, pos);
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        // Touch coordinates are fractions of the window: (0.25, 0.2) on a 1000x500 screen is (250,
        // 400).
        glm::vec2 pos{e.tfinger.x * sw, (1 - e.tfinger.y) * sh};
        // Only a finger going down may claim an id; motion or lift of an unknown finger yields -1
        // and is dropped.
        int id = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0)
            break;
        if (e.type == SDL_FINGERDOWN)
            state_.fingerDown(id, pos);
        else if (e.type == SDL_FINGERMOTION)
            state_.fingerMove(id, pos);
        else {
            state_.fingerUp(id, pos);
            fingers_.erase(e.tfinger.fingerId);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace tobbin
