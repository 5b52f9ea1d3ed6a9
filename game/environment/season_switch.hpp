#pragma once
// A thing that looks different in each season. Each season's entry either changes the object itself
// (object mode: shown or hidden, tint, sprite, sound) or swaps seasonal objects (swap mode: the outgoing
// season's object is hidden and the incoming one shown). It registers with the season record when enabled
// and applies the season then and at every change.

#include "engine/audio/audio_clip.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/sprite.hpp"
#include "game/environment/g_season.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

struct EffectBySeason {
    bool isEnable = true;
    bool switchColor = false;
    tobbin::Color pNewColor{};
    bool switchSprite = false;
    tobbin::AssetRef<tobbin::Sprite> pNewSprite;
    bool pNewSound = false;
    tobbin::AssetRef<tobbin::AudioClip> switchAudio;
    // Set: the entry changes this object itself. Clear: it swaps seasonal objects.
    bool pNewGameObject = false;
    tobbin::Ref<tobbin::GameObject> switchGameObject;

    static void describe(tobbin::RecordBuilder<EffectBySeason>& b);
};

class SeasonSwitch : public tobbin::Component {
    TOBBIN_TYPE(SeasonSwitch, tobbin::Component)

    // By season (Spring, Summer, Autumn, Winter); a season without an entry changes nothing.
    std::vector<EffectBySeason> seasonEffect;
    ESeason lastSeason = ESeason::Autumn;

    void OnEnable() override;
    void ApplySeason(ESeason nSeason);

    // Hides an object; characters seated in it leave first, as if picked up and let go.
    static void Deactivate(tobbin::GameObject& go);

private:
    const EffectBySeason* entry(ESeason s) const;
    void ApplyToSelf(const EffectBySeason& e);
    // Enabled again in the season it last applied: that season is applied again.
    bool reapply_ = false;
};

} // namespace Quendle::Tobbinvale
