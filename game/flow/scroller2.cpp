/*
 * Turns horizontal drags into a distance still to travel, my_t, and spends that distance on the
 * main camera over the following frames. Each Update first settles which pointer pans, then lets
 * readInput add to my_t through ChangeCameraPosX, records the pointer's position for the next
 * frame, and finally has move take a step off my_t and pass it to panTownCamera. The pointer
 * position is kept in scaled units, so every comparison between frames must go through
 * inputInWorld.
 */
#include "game/flow/scroller2.hpp"

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "game/flow/background_movement.hpp"
#include "game/flow/camera_pan.hpp"
#include "game/town/block_manager.hpp"
#include "game/workshops/mini_game_data.hpp"
#include "shared/input/touch_event_manager.hpp"

#include <algorithm>
#include <cmath>

namespace Quendle::Tobbinvale {

using Tools::TouchEventManager;

TOBBIN_REGISTER(Scroller2) {
    t.field("vMAX", &Scroller2::vMAX);
    t.field("deadZoneSize", &Scroller2::deadZoneSize);
    t.field("my_t", &Scroller2::my_t);
    t.field("ScrollerCollider", &Scroller2::ScrollerCollider);
    t.field("blocManager", &Scroller2::blocManager);
    t.field("bgMove", &Scroller2::bgMove);
    t.field("_inputPreviousFrame", &Scroller2::_inputPreviousFrame);
    t.field("_firstFramPosition", &Scroller2::_firstFramPosition);
}

namespace {
// Positive and zero count as the same sign.
bool sameSign(float a, float b) {
    return (a >= 0) == (b >= 0);
}
} // namespace

void Scroller2::Awake() {
    // Replaces whatever the two fields held with the components of this object; readInput checks
    // blocManager for null before using it.
    blocManager = getComponent<BlockManager>();
    bgMove = getComponent<BackGroundMovement>();
}

void Scroller2::OnEnable() {
    // Drops what was left of an earlier drag, so the camera does not drift on when the component
    // is enabled again.
    my_t = 0;
    MiniGameData::Instance().pScroller = this;
}

float Scroller2::inputInWorld() const {
    tobbin::Camera* camera = tobbin::Camera::main();
    // Both values are divisors below, so a zero size or height gives 0 instead of an infinite
    // position.
    if (!camera || camera->orthographicSize == 0 || camera->pixelHeight() <= 0)
        return 0;
    TouchEventManager* touch = TouchEventManager::Instance();
    // A finger by its own recorded position; the mouse (or no pointer) as the dispatcher reports it.
    const float x = panPointer_ && *panPointer_ >= 0 ? touch->RecordedPosition(*panPointer_).x
                                                     : touch->lastInputOnWorld().x;
    // On a screen 1440 pixels high, x = 200 becomes 100, and with an orthographic size of 5 the
    // result is 20.
    return x * (kReferenceHeight / static_cast<float>(camera->pixelHeight())) / camera->orthographicSize;
}

namespace {
// Calls f with each pointer held down now: touches in the engine's order, then the left mouse button.
template <class F> void forEachPointerDown(F&& f) {
    bool finger0 = false;
    for (const tobbin::Touch& t : tobbin::Input::touches()) {
        finger0 = finger0 || t.fingerId == 0;
        if (t.phase != tobbin::TouchPhase::Ended && t.phase != tobbin::TouchPhase::Canceled)
            f(t.fingerId);
    }
    if (!finger0 && tobbin::Input::getMouseButton(0))
        f(-1);
}
} // namespace

void Scroller2::followPanPointer() {
    bool kept = false;
    std::optional<int> first;
    forEachPointerDown([&](int id) {
        kept = kept || (panPointer_ && id == *panPointer_);
        if (!first)
            first = id;
    });
    // The pan pointer is still down, so the other pointers are ignored, whatever their place in
    // the order.
    if (kept)
        return;
    if (!first) {
        panPointer_.reset();
        return;
    }
    // A new pan pointer starts where it is, so taking it over moves nothing.
    panPointer_ = *first;
    _inputPreviousFrame = _firstFramPosition = inputInWorld();
}

float Scroller2::worldDeltaPosition() const {
    return TouchEventManager::Instance()->IsInputDragOrStay() ? _inputPreviousFrame - inputInWorld() : 0;
}

void Scroller2::ChangeCameraPosX(float diff) {
    float b = diff;
    if (std::abs(diff) < 0.2f)
        b = diff >= 0 ? diff + 0.2f : diff - 0.2f;
    if (std::abs(b) < 2 && !sameSign(b, my_t))
        my_t = b / 10;
    else if (std::abs(my_t) < 5)
        my_t += b;
}

void Scroller2::Update() {
    // The order matters: a new pan pointer must reset both stored positions before readInput
    // compares them, and the previous position may only be overwritten after readInput, or the
    // delta would be 0 every frame.
    followPanPointer();
    readInput();
    _inputPreviousFrame = inputInWorld();
    move();
    tobbin::Camera* camera = tobbin::Camera::main();
    if (camera && ScrollerCollider) {
        const glm::vec3 cam = camera->transform().position();
        glm::vec3 p = ScrollerCollider->transform().position();
        if (p != cam)
            ScrollerCollider->transform().setPosition({cam.x, p.y, p.z});
    }
}

void Scroller2::readInput() {
    TouchEventManager* touch = TouchEventManager::Instance();
    if (touch->IsInputDown())
        _firstFramPosition = inputInWorld();
    // While the dispatcher's OnDrag has entries, a drag belongs to them and the town stays where
    // it is.
    if (!touch->IsInputDragOrStay() || !touch->OnDrag.empty())
        return;
    const float delta = worldDeltaPosition();
    // With deadZoneSize at 0.1, a movement of up to 0.25 scaled units in one frame is ignored.
    if (std::abs(delta) <= deadZoneSize * 2.5f)
        return;
    if (!(std::abs(std::abs(inputInWorld()) - std::abs(_firstFramPosition)) > touch->deadZone))
        return;
    ChangeCameraPosX(delta * tobbin::Time::get().deltaTime);
    if (blocManager)
        blocManager->UpdateBlocks(false);
}

void Scroller2::move() {
    // The speed shrinks with the distance, so the rest would dwindle without quite reaching 0;
    // below this threshold the camera counts as arrived.
    if (my_t <= 0.005f && my_t >= -0.005f)
        return;
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!camera)
        return;
    const float remaining = std::abs(my_t);
    // With vMAX at 12 and 5 units left the speed is 6, which at 0.02 seconds a frame gives a step
    // of 0.12.
    const float speed = remaining > 10 ? vMAX : vMAX * remaining / 10;
    const float sign = my_t > 0 ? 1.0f : -1.0f;
    // A long frame moves the camera by half a unit at most.
    float step = std::clamp(speed * tobbin::Time::get().deltaTime * sign, -0.5f, 0.5f);
    // A step that would carry my_t past 0 is cut to exactly what is left, so the camera does not
    // swing back.
    if (!sameSign(my_t - step, my_t))
        step = my_t;
    my_t -= step;
    panTownCamera(camera->transform(), step, bgMove.get(), blocManager.get());
}

} // namespace Quendle::Tobbinvale
