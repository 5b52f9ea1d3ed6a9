/*
 * Links the sky switch to the shared GSeason record. From Awake to OnDestroy it listens to
 * changeDay and passes the time of day to its animator, while a press flips the night flag and
 * plays the stars. The collider's enabled flag is the only record of a rest: Lock clears it, and
 * Rest, OnEnable or OnDisable sets it again.
 */
#include "game/environment/night_switch.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(NightSwitch) {
    t.field("Stars", &NightSwitch::Stars);
    t.field("delay", &NightSwitch::delay);
    t.field("_collider", &NightSwitch::_collider);
}

NightSwitch* NightSwitch::Existing() {
    return Tools::ManagedEnvironment::Instance().get<NightSwitch>();
}

void NightSwitch::Awake() {
    MonoSingletonBase::Awake();
    _collider = getComponent<tobbin::Collider2D>();
    if (!_collider)
        tobbin::log::warnOnce(
            "NightSwitch:collider",
            fmt::format("NightSwitch on \"{}\" has no 2D collider: it never rests after a press",
                        gameObject().path()));
    changeDayId_ = GSeason::Instance().changeDay.add(*this, [this](EDayTime time) { ChangeDay(time); });
}

void NightSwitch::OnDestroy() {
    // The handler captures a raw this, so it must not outlive the object; the id kept by Awake
    // finds it again.
    GSeason::Instance().changeDay.remove(changeDayId_);
    MonoSingletonBase::OnDestroy();
}

tobbin::Animator* NightSwitch::animator() const {
    return getComponent<tobbin::Animator>();
}

void NightSwitch::ChangeDay(EDayTime time) {
    if (tobbin::Animator* a = animator())
        a->setBool("isNight", time == EDayTime::Night);
}

void NightSwitch::OnEnable() {
    // A rest cut short when the switch was last disabled must not leave it resting for ever.
    if (_collider)
        _collider->setEnabled(true);
    GSeason& season = GSeason::Instance();
    season.FadeSky(season.SkyboxDay, season.SkyColor());
    // The animator starts afresh on every activation: it learns the time of day again.
    ChangeDay(season.IsNight() ? EDayTime::Night : EDayTime::Day);
    if (!season.IsNight())
        return;
    // Coming on at night is treated like a press that brought the night, the rest included.
    PlayStars("Star_In");
    if (tobbin::Animator* a = animator())
        a->play("Moon");
    Twinkle();
    Lock();
}

void NightSwitch::OnDisable() {
    if (_collider)
        _collider->setEnabled(true);
}

bool NightSwitch::Resting() const {
    return _collider && !_collider->enabled();
}

void NightSwitch::OnPress(Tools::PointerData&) {
    // The disabled collider alone is not enough: NightSwitchOnObject calls OnPress directly. While
    // the switch rests, that press is dropped too and the time of day stays.
    if (Resting())
        return;
    GSeason& season = GSeason::Instance();
    season.SetIsNight(!season.IsNight());
    if (season.IsNight()) {
        // May come before PlayStars, because TwinkleLater waits 0.5 seconds before it touches the
        // stars.
        Twinkle();
        PlayStars("Star_In");
    } else {
        PlayStars("Star_Out");
    }
    Lock();
}

void NightSwitch::PlayStars(const char* state) {
    for (auto& star : Stars)
        if (star)
            star->play(state, -1, 0);
}

void NightSwitch::Twinkle() {
    if (gameObject().activeInHierarchy()) // pressed by a bed while the sky is away: no routine would run
        StartRoutine(TwinkleLater());
}

tobbin::Routine NightSwitch::TwinkleLater() {
    co_await tobbin::WaitSeconds(kTwinkleDelay);
    if (!GSeason::Instance().IsNight())
        co_return; // day came back some other way meanwhile: the stars have gone
    tobbin::Random& random = tobbin::Random::get();
    // Each star draws its own starting point, so they do not twinkle in step.
    for (auto& star : Stars)
        if (star)
            star->play("Star_Loop", -1, random.uniform(kTwinkleFrom, kTwinkleTo));
}

void NightSwitch::Lock() {
    // Rest could not run on an inactive object and the collider would stay off, so no rest begins
    // there.
    if (!_collider || !gameObject().activeInHierarchy())
        return;
    _collider->setEnabled(false);
    StartRoutine(Rest());
}

tobbin::Routine NightSwitch::Rest() {
    co_await tobbin::WaitSeconds(delay);
    if (_collider)
        _collider->setEnabled(true);
}

} // namespace Quendle::Tobbinvale
