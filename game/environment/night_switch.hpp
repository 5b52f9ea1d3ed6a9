#pragma once
// The switch in the sky (the sun by day, the moon at night): a press turns the town from day to night or
// back, brings the stars out (twinkling half a second later) or sends them away, and then rests for `delay`
// seconds with its collider off. Its animator follows the time of day through the bool "isNight".

#include "engine/core/reflection.hpp"
#include "game/environment/g_season.hpp"
#include "shared/core/mono_singleton.hpp"
#include "shared/input/pointer_data.hpp"

#include <vector>

namespace tobbin {
class Animator;
class Collider2D;
} // namespace tobbin

namespace Quendle::Tobbinvale {

class NightSwitch : public Tools::MonoSingleton<NightSwitch>, public Tools::ITouchable {
    TOBBIN_TYPE(NightSwitch, Tools::MonoSingletonBase)

    // The stars' animators (states "Star_In", "Star_Loop", "Star_Out").
    std::vector<tobbin::Ref<tobbin::Animator>> Stars;
    // Seconds the switch rests after a press.
    float delay = 2;
    tobbin::Ref<tobbin::Collider2D> _collider;

    static constexpr float kTwinkleDelay = 0.5f;
    // The part of the twinkle clip a star starts from is drawn between these.
    static constexpr float kTwinkleFrom = 0.1f;
    static constexpr float kTwinkleTo = 1.0f;

    // The moon registered in the present scene, never made on demand (nullptr when the scene has none).
    static NightSwitch* Existing();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::int32_t IdInterraction() const override { return 0; }
    bool Enabled() const override { return enabled(); }
    void SetEnabled(bool) override {}
    // Ignored while resting. A switch without a collider never rests.
    void OnPress(Tools::PointerData& data) override;
    // Tells the animator whether it is night.
    void ChangeDay(EDayTime time);
    bool Resting() const;

private:
    void PlayStars(const char* state);
    void Twinkle();
    void Lock();
    tobbin::Routine TwinkleLater();
    tobbin::Routine Rest();
    tobbin::Animator* animator() const;
    int changeDayId_ = 0;
};

} // namespace Quendle::Tobbinvale
