/*
 * Runs the house front as a small state machine: a touch starts Opening or Closing, Update moves
 * the opacity of the front, and the end of the fade settles the state. The opacity lives in
 * colorValue, from which painting takes its alpha, so OnEnable and OnDisable reset it before they
 * repaint. A touch switches the touch collider off, and whatever settles the state switches it on
 * again. Disabling the object cuts a fade short; enabling it looks first at the toggle, then at
 * houseStatut, to decide how the house comes back.
 */
#include "game/town/open_house.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/smooth_damp.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_paint.hpp"
#include "game/touch/animation_touch.hpp"
#include "game/town/door_open.hpp"
#include "game/town/inside_outside_detector.hpp"

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(OpenHouse) {
    t.field("front", &OpenHouse::front);
    t.field("triggerEnter", &OpenHouse::triggerEnter);
    t.field("doorRenderer", &OpenHouse::doorRenderer);
    t.field("marchRenderer", &OpenHouse::marchRenderer);
    t.field("revertOpen", &OpenHouse::revertOpen);
    t.field("toCloseToo", &OpenHouse::toCloseToo);
    t.field("animationTouch", &OpenHouse::animationTouch);
    t.field("detector", &OpenHouse::detector);
    t.field("smoothTime", &OpenHouse::smoothTime);
    t.field("houseStatut", &OpenHouse::houseStatut);
    t.field("colorValue", &OpenHouse::colorValue);
    t.field("cVelocity", &OpenHouse::cVelocity);
    t.field("animator", &OpenHouse::animator);
    t.field("collider", &OpenHouse::collider);
    t.op("OnTouch", &OpenHouse::OnTouch);
}

namespace {
// Whether a thing to close with the house is open now (doors and houses tell; anything else is touched).
bool isOpen(const GameObject& target) {
    // One closed or locked door is enough to count the whole target as closed. A target with
    // neither component falls through to true.
    for (auto* door : target.getComponents<DoorOpen>())
        if (!door->IsOpen || door->LockDoor)
            return false;
    for (auto* house : target.getComponents<OpenHouse>())
        if (!house->IsOpenOrOpening())
            return false;
    return true;
}
} // namespace

void OpenHouse::Awake() {
    // With triggerEnter set, its detector replaces the one in the field, even when it has none; a
    // detector assigned directly counts only without triggerEnter.
    if (triggerEnter)
        detector = triggerEnter->getComponent<inside_outsideDetector>();
    if (!detector)
        tobbin::log::warn("No inside_outsideDetector found !");
    animator = getComponent<tobbin::Animator>();
    collider = getComponent<tobbin::Collider2D>();
    // The front is outside the street's blocks: it takes the street's light itself when day and night change.
    GSeason::Instance().changeDay.add(*this, [this](EDayTime) { ColorTransitionInChilds(front.get()); });
}

void OpenHouse::OnTouch() {
    if (IsOpenOrOpening()) {
        Closing();
    } else {
        // The rooms accept things from the first moment of the fade. The door moves to the inside
        // layer now, while the steps wait for SetOpened.
        houseStatut = EMouvement::Opening;
        if (detector)
            detector->HouseOpen = true;
        if (doorRenderer)
            doorRenderer->sortingLayerName = "HouseInside";
        EnableFrontColliders(false);
    }
    // No touches until the fade ends.
    if (collider)
        collider->setEnabled(false);
}

void OpenHouse::Closing() {
    // Only open things close with the house: touching a closed one would open it.
    for (auto& target : toCloseToo)
        if (target && isOpen(*target))
            target->sendMessage("OnTouch");
    // The front was switched off when the house opened, so it must be active again before Update
    // can show it fading in.
    houseStatut = EMouvement::Closing;
    if (front)
        front->setActive(true);
    if (detector)
        detector->HouseOpen = false;
    SwitchElement("HouseOutside");
    EnableFrontColliders(true);
}

void OpenHouse::Update() {
    const float dt = tobbin::Engine::current().time().deltaTime;
    if (houseStatut == EMouvement::Opening) {
        // The damped value only creeps towards 0, so the fade ends at 0.2 and SetOpened hides the
        // rest. The test comes before the step: a value that falls from 0.21 to 0.19 is still
        // painted, and the house opens on the next Update.
        if (colorValue <= 0.2f) {
            SetOpened();
            return;
        }
        // While time stands still the opacity and its velocity hold, but the front is still
        // repainted.
        if (dt > 0)
            colorValue = tobbin::smoothDamp(colorValue, 0, cVelocity, smoothTime, dt);
        ColorTransitionInChilds(front.get());
    } else if (houseStatut == EMouvement::Closing) {
        // The same creeping towards 1 makes 0.999 count as opaque. Only here does a finished
        // closing fade give the touch collider back.
        if (colorValue >= 0.999f) {
            houseStatut = EMouvement::Closed;
            if (collider)
                collider->setEnabled(true);
            return;
        }
        if (dt > 0)
            colorValue = tobbin::smoothDamp(colorValue, 1, cVelocity, smoothTime, dt);
        ColorTransitionInChilds(front.get());
    }
}

void OpenHouse::SwitchElement(const std::string& layer) {
    if (doorRenderer)
        doorRenderer->sortingLayerName = layer;
    // Steps on an object with "Door" in its name stay on "ObjectOutside" whichever layer is asked
    // for; other steps follow the door.
    if (marchRenderer)
        marchRenderer->sortingLayerName =
            gameObject().name().find("Door") != std::string::npos ? "ObjectOutside" : layer;
}

void OpenHouse::ColorTransitionInChilds(GameObject* target) {
    if (!target)
        return;
    const GSeason& season = GSeason::Instance();
    tobbin::Color c = season.StreetLight(); // only its colour: the alpha is the fade
    c.a = colorValue;
    // One colour change reaches every renderer already on the house's material. Before the first
    // paint there is none yet, and PaintFront creates it with this colour.
    if (pOwnMat)
        pOwnMat->setColor("_Color", c);
    PaintFront(*target, c, season.IsNight());
}

void OpenHouse::PaintFront(GameObject& target, const tobbin::Color& c, bool night) {
    paintedRoot_.assign(1, &target);
    frontList_.refresh(paintedRoot_, false);
    for (const PaintList::Step& step : frontList_.steps()) {
        tobbin::Renderer* r = step.renderer;
        tobbin::Material* shared = r->sharedMaterial();
        if (step.kind == PaintKind::Shared && shared && shared == pOwnMat.get())
            continue; // on the front's material, whose colour is set
        if (effectQuad(effectOf(shared)))
            continue; // neither painted nor faded
        if (step.kind == PaintKind::Shared) {
            // The first shared renderer met gives its material as the model for the house's copy,
            // and later ones are moved onto that copy. Tinting a copy leaves the original's colour
            // alone.
            if (!pOwnMat) {
                pOwnMat = shared ? std::make_shared<tobbin::Material>(*shared)
                                 : std::make_shared<tobbin::Material>();
                pOwnMat->setColor("_Color", c);
            }
            r->setSharedMaterial(pOwnMat);
            continue;
        }
        // Night-only things (lit windows), kept and FX things keep their own colour and fade with the front.
        tobbin::Material* m = r->material();
        tobbin::Color keep = m->getColor("_Color", {1, 1, 1, 1});
        keep.a = colorValue;
        m->setColor("_Color", keep);
    }
    frontList_.showNightOnly(night);
}

void OpenHouse::EnableFrontColliders(bool enable) {
    if (!front)
        return;
    for (auto* c : front->getComponentsInChildren<tobbin::Collider2D>(true))
        c->setEnabled(enable);
}

// Ends the fade for Update and also opens the house with no fade for ReopenLater, so it sets the
// detector itself instead of relying on OnTouch.
void OpenHouse::SetOpened() {
    houseStatut = EMouvement::Opened;
    if (collider)
        collider->setEnabled(true);
    if (front)
        front->setActive(false);
    SwitchElement("HouseInside");
    if (detector)
        detector->HouseOpen = true;
}

// OnDisable leaves the state at Closing with full opacity, so Update may settle it to Closed
// during these two steps; SetOpened then overwrites either state.
tobbin::Routine OpenHouse::ReopenLater() {
    co_await tobbin::FixedStep();
    co_await tobbin::FixedStep();
    SetOpened();
}

void OpenHouse::OnEnable() {
    if (!animationTouch)
        animationTouch = getComponent<SetAnimationTouch>();
    // The toggle differs from its closed value when the door was left open: with revertOpen false,
    // a val of true reopens the house; with revertOpen true, a val of false does.
    if (animationTouch && animationTouch->val != revertOpen) {
        StartRoutine(ReopenLater()); // left open: open again, with no fade
        return;
    }
    if (houseStatut == EMouvement::Closed) {
        ColorTransitionInChilds(front.get()); // the time of day may have changed while it was off
        return;
    }
    // Switched off while closing (or opened without its toggle): it comes back closed and looking closed.
    houseStatut = EMouvement::Closed;
    colorValue = 1;
    cVelocity = 0;
    if (front)
        front->setActive(true);
    ColorTransitionInChilds(front.get());
    EnableFrontColliders(true);
    SwitchElement("HouseOutside");
    if (detector)
        detector->HouseOpen = false;
    if (collider)
        collider->setEnabled(true);
}

void OpenHouse::OnDisable() {
    if (houseStatut == EMouvement::Closed)
        return;
    if (animator)
        animator->play("Opened");
    // A house already closing has touched its inner doors and switched its layers; only the rest
    // of its fade is skipped below.
    if (houseStatut != EMouvement::Closing)
        Closing();
    colorValue = 1;
    cVelocity = 0;
    ColorTransitionInChilds(front.get());
    if (collider)
        collider->setEnabled(true);
    // Hides the front that Closing has just shown. The state stays Closing on purpose of the next
    // OnEnable: its Closed branch only repaints, while the reset after it makes the front active
    // again.
    if (front)
        front->setActive(false);
}

} // namespace Quendle::Tobbinvale
