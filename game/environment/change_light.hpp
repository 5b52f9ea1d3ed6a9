#pragma once
// A room's lamp. A tap switches it; at nightfall the street switches it too. While it changes, the room
// fades between the unlit house colour and daylight: the room's fixed things, the loose things standing in
// the room (its detector's list) and the furniture that always keeps daylight (a fridge lit inside).
// By day a tap only shows or hides the glow: the room stays in daylight.

#include "engine/core/color.hpp"
#include "game/environment/night_paint.hpp"
#include "game/touch/touchable_bases.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class LightDetector;
class ObjectAttach;

class ChangeLight : public ITouchableMono {
    TOBBIN_TYPE(ChangeLight, ITouchableMono)

    enum class EMouvement { TurnOff = 0, TurnOn = 1, OffToOn = 2, OnToOff = 3, NightToDay = 4 };

    // Fade time of the room, in seconds.
    float smoothTime = 0.1f;
    // The lamp's glow, shown while it is on.
    tobbin::Ref<tobbin::GameObject> LampLight;
    // The room's fixed things, repainted by the fade.
    std::vector<tobbin::Ref<tobbin::GameObject>> roomsObjects;
    // Furniture of the room that always keeps daylight.
    std::vector<tobbin::Ref<tobbin::GameObject>> rangementAlwaysWithLight;
    EMouvement lightSt = EMouvement::TurnOff;
    // Time since the current fade began. Only a tap restarts it, so a change made by the street carries on
    // from where the last fade ended (and completes at once after any earlier fade).
    float t = 0;
    // The room's detector: the first one under the lamp's parent.
    tobbin::Ref<LightDetector> pComp;

    EMouvement LightSt() const { return lightSt; }
    bool Fading() const {
        return lightSt == EMouvement::OffToOn || lightSt == EMouvement::OnToOff ||
               lightSt == EMouvement::NightToDay;
    }

    void Start() override;
    void Update() override;
    void OnPress(PointerData&) override { OnTouch(); }

    void TurnLightOn();
    void TurnLightOff();
    void ForceLightOff();
    // Off when it is on or changing, else on; restarts the fade time.
    void OnTouch();
    // Paints pGo and its descendants with the colour from the lamps' material cache; marked things (kept
    // colours, night-only things) follow the night painter's rules.
    static void OnChange(tobbin::GameObject* pGo, const tobbin::Color& pColorTarget);
    // Paints a loose thing for this lamp: unlit at night while the lamp is off (a character, or a thing a
    // character holds, takes the characters' colour), daylight otherwise and inside always-lit furniture.
    void ChangeColorWithLight(tobbin::GameObject* go);
    // Whether go is, or lies in, furniture of the room that always keeps daylight.
    bool AlwaysLit(const tobbin::GameObject& go) const;
    // Destroyed things leave the list.
    void ChangeColorWithLight(std::vector<tobbin::Ref<tobbin::GameObject>>& pList);
    // Paints the loose things of the room (none without a room: it warns once).
    void PaintRoomThings();

private:
    // The colour of a loose thing of the room (attach: its attach, if it has one).
    tobbin::Color LightFor(const tobbin::GameObject& go, const ObjectAttach* attach) const;
    // One step of the fade of dt seconds: the colour, the state reached and the repaint of the room.
    void Fade(float dt);
    LightDetector* Room();

    // What the fade paints: the fixed things, the loose things and the always-lit furniture.
    PaintList fixedList_, looseList_, litList_;
};

} // namespace Quendle::Tobbinvale

TOBBIN_ENUM(Quendle::Tobbinvale::ChangeLight::EMouvement,
            {"TurnOff", Quendle::Tobbinvale::ChangeLight::EMouvement::TurnOff},
            {"TurnOn", Quendle::Tobbinvale::ChangeLight::EMouvement::TurnOn},
            {"OffToOn", Quendle::Tobbinvale::ChangeLight::EMouvement::OffToOn},
            {"OnToOff", Quendle::Tobbinvale::ChangeLight::EMouvement::OnToOff},
            {"NightToDay", Quendle::Tobbinvale::ChangeLight::EMouvement::NightToDay});
