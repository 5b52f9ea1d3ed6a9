/*
 * Lights a room by its lamp. Touches and the Turn methods only choose a state and switch the lamp
 * object; while a fade runs, Update calls Fade, which blends the colour, settles the state and
 * paints. The room's fixed things follow the blend, the things of rangementAlwaysWithLight stay at
 * daylight, and loose things get their colour from LightFor, which depends on the state and the
 * hour.
 */
#include "game/environment/change_light.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/light_detector.hpp"
#include "game/environment/night_paint.hpp"
#include "game/touch/character_tag.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;
using EMouvement = ChangeLight::EMouvement;

TOBBIN_REGISTER(ChangeLight) {
    t.field("smoothTime", &ChangeLight::smoothTime);
    t.field("LampLight", &ChangeLight::LampLight);
    t.field("roomsObjects", &ChangeLight::roomsObjects);
    t.field("rangementAlwaysWithLight", &ChangeLight::rangementAlwaysWithLight);
    t.field("lightSt", &ChangeLight::lightSt);
    t.field("t", &ChangeLight::t);
    t.field("pComp", &ChangeLight::pComp);
    t.op("TurnLightOn", &ChangeLight::TurnLightOn);
    t.op("TurnLightOff", &ChangeLight::TurnLightOff);
    t.op("ForceLightOff", &ChangeLight::ForceLightOff);
    t.op("OnTouch", &ChangeLight::OnTouch);
}

namespace {

tobbin::Color blend(const tobbin::Color& a, const tobbin::Color& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

} // namespace

void ChangeLight::Start() {
    Room();
}

LightDetector* ChangeLight::Room() {
    // Looked for among the parent's children and then kept; as long as none is found, each call
    // looks again.
    if (!pComp)
        if (GameObject* parent = gameObject().parent())
            pComp = parent->getComponentInChildren<LightDetector>(true);
    return pComp.get();
}

void ChangeLight::TurnLightOn() {
    if (LampLight)
        LampLight->setActive(true);
    // By day there is nothing to fade, so the state jumps to TurnOn. At night only a lamp at rest
    // in TurnOff starts a fade; in other states just the lamp object is switched.
    if (!GSeason::Instance().IsNight())
        lightSt = EMouvement::TurnOn;
    else if (lightSt == EMouvement::TurnOff)
        lightSt = EMouvement::OffToOn;
}

void ChangeLight::TurnLightOff() {
    if (LampLight)
        LampLight->setActive(false);
    if (!GSeason::Instance().IsNight())
        // An unlit room fades up to daylight.
        lightSt = lightSt == EMouvement::TurnOff ? EMouvement::OffToOn : EMouvement::TurnOff;
    else if (lightSt == EMouvement::TurnOn)
        lightSt = EMouvement::OnToOff;
}

void ChangeLight::ForceLightOff() {
    // Taken whatever the state or hour, while TurnLightOff goes to OnToOff only from TurnOn at
    // night.
    lightSt = EMouvement::OnToOff;
    if (LampLight)
        LampLight->setActive(false);
}

void ChangeLight::OnTouch() {
    if (lightSt != EMouvement::TurnOff)
        TurnLightOff();
    else
        TurnLightOn();
    // After a finished fade t is at least smoothTime; kept, it would end the next fade on its
    // first frame.
    t = 0;
}

void ChangeLight::Update() {
    if (Fading())
        Fade(tobbin::Time::get().deltaTime);
}

void ChangeLight::Fade(float dt) {
    t += dt;
    // With smoothTime 2 and t 0.5 the blend is at 0.25. A smoothTime of zero or less ends the fade
    // in one step instead of dividing by it.
    const float f = smoothTime > 0 ? std::clamp(t / smoothTime, 0.0f, 1.0f) : 1.0f;
    const GSeason& season = GSeason::Instance();
    const bool night = season.IsNight();
    tobbin::Color c;
    if (lightSt == EMouvement::OnToOff) {
        c = blend(season.LightByDay, season.HouseWithoutLight, f);
        if (f >= 1)
            lightSt = EMouvement::TurnOff;
    } else {
        c = blend(season.HouseWithoutLight, season.LightByDay, f);
        // By day the fade up ends in TurnOff although the room is bright: LightFor gives daylight
        // by day in every state.
        if (f >= 1)
            lightSt = lightSt == EMouvement::OffToOn && night ? EMouvement::TurnOn : EMouvement::TurnOff;
    }
    fixedList_.refresh(roomsObjects);
    fixedList_.paint(c, night, TintCache::lamps());
    // Comes after the state is settled. During a fade out at night LightFor still gives loose
    // things full light; on the last frame the state is already TurnOff, and they go dark in one
    // go.
    PaintRoomThings();
    litList_.refresh(rangementAlwaysWithLight);
    litList_.paint(season.LightByDay, night, TintCache::lamps());
}

void ChangeLight::PaintRoomThings() {
    if (LightDetector* room = Room())
        ChangeColorWithLight(room->TemporyObjects());
    else // a fading lamp comes here on every frame
        tobbin::log::warnOnce("lamp:" + gameObject().path(), [&] {
            return "ChangeLight on " + gameObject().path() +
                   " has no room (no LightDetector beside it): it lights only its fixed things";
        });
}

void ChangeLight::OnChange(GameObject* pGo, const tobbin::Color& pColorTarget) {
    paintTree(pGo, pColorTarget, GSeason::Instance().IsNight(), TintCache::lamps());
}

tobbin::Color ChangeLight::LightFor(const GameObject& go, const ObjectAttach* attach) const {
    const GSeason& season = GSeason::Instance();
    // Darkness needs all three: a lamp at rest in TurnOff, night, and a place outside the always
    // lit things. Part of a fade counts as lit.
    if (lightSt != EMouvement::TurnOff || !season.IsNight() || AlwaysLit(go))
        return season.LightByDay;
    // A held thing takes the characters' dark colour, so a toy in a hand matches its holder and
    // not the furniture.
    const bool character = IsCharacter(go) || (attach && attach->Owner());
    return character ? season.characterWithoutLight : season.objectWithoutLight;
}

void ChangeLight::ChangeColorWithLight(GameObject* go) {
    if (go)
        OnChange(go, LightFor(*go, go->getComponent<ObjectAttach>()));
}

bool ChangeLight::AlwaysLit(const GameObject& go) const {
    // Unset entries are skipped.
    return std::any_of(rangementAlwaysWithLight.begin(), rangementAlwaysWithLight.end(),
                       [&](const auto& o) { return o && go.transform().isChildOf(o->transform()); });
}

void ChangeLight::ChangeColorWithLight(std::vector<tobbin::Ref<GameObject>>& pList) {
    // Each listed thing picks its colour; what lies below it takes the same.
    looseList_.pruneAndRefresh(pList, true,
                               [](const GameObject& g, bool root) -> std::optional<const tobbin::Component*> {
                                   // Only the listed thing itself gets an entry with its
                                   // ObjectAttach, which may be null; things below it give nullopt
                                   // and make no choice of their own.
                                   if (!root)
                                       return std::nullopt;
                                   return g.getComponent<ObjectAttach>();
                               });
    looseList_.paint(GSeason::Instance().LightByDay, GSeason::Instance().IsNight(), TintCache::lamps(),
                     [this](const PaintList::Point& p, const tobbin::Color&) {
                         // The cast holds because p.by comes from the function above, which hands
                         // out nothing but ObjectAttach pointers.
                         return LightFor(*p.thing, static_cast<const ObjectAttach*>(p.by));
                     });
}

} // namespace Quendle::Tobbinvale
