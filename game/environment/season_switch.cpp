/*
 * Applies the current season's entry to the object itself or to the props it swaps. OnEnable
 * registers with GSeason, hides the swapped props and calls ApplySeason, which uses lastSeason to
 * tell which prop is going out. Both modes hide things through Deactivate, so that seated
 * characters are let out first.
 */
#include "game/environment/season_switch.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/touch/order_me.hpp"

namespace Quendle::Tobbinvale {

void EffectBySeason::describe(tobbin::RecordBuilder<EffectBySeason>& b) {
    b.field("isEnable", &EffectBySeason::isEnable);
    b.field("switchColor", &EffectBySeason::switchColor);
    b.field("pNewColor", &EffectBySeason::pNewColor);
    b.field("switchSprite", &EffectBySeason::switchSprite);
    b.field("pNewSprite", &EffectBySeason::pNewSprite);
    b.field("pNewSound", &EffectBySeason::pNewSound);
    b.field("switchAudio", &EffectBySeason::switchAudio);
    b.field("pNewGameObject", &EffectBySeason::pNewGameObject);
    b.field("switchGameObject", &EffectBySeason::switchGameObject);
}

TOBBIN_REGISTER(SeasonSwitch) {
    t.field("seasonEffect", &SeasonSwitch::seasonEffect);
    t.field("lastSeason", &SeasonSwitch::lastSeason);
}

// The season indexes the list directly, so a short list gives nullptr for the seasons past its
// end.
const EffectBySeason* SeasonSwitch::entry(ESeason s) const {
    const auto i = static_cast<std::size_t>(s);
    return i < seasonEffect.size() ? &seasonEffect[i] : nullptr;
}

void SeasonSwitch::OnEnable() {
    GSeason& season = GSeason::Instance();
    season.ReferenceObject(this);
    // Without this flag ApplySeason would return early for an unchanged season, as on a first
    // enable in Autumn with the default lastSeason, and the props hidden below would stay hidden.
    if (lastSeason == season.CurrentSeason())
        reapply_ = true;
    if (seasonEffect.empty())
        return;
    for (const EffectBySeason& e : seasonEffect)
        if (!e.pNewGameObject && e.switchGameObject)
            Deactivate(*e.switchGameObject);
    ApplySeason(season.CurrentSeason());
}

void SeasonSwitch::ApplySeason(ESeason nSeason) {
    if (nSeason == lastSeason && !reapply_)
        return;
    const EffectBySeason* e = entry(nSeason);
    if (e && e->pNewGameObject) {
        // An object about to be destroyed is left alone, and lastSeason keeps its old value.
        if (gameObject().destroyPending())
            return;
        ApplyToSelf(*e);
    } else if (e) {
        // The same object in both seasons stays as it is (its seated characters stay seated).
        const EffectBySeason* out = entry(lastSeason);
        if (out && !out->pNewGameObject && out->switchGameObject &&
            out->switchGameObject != e->switchGameObject)
            Deactivate(*out->switchGameObject);
        if (e->switchGameObject)
            e->switchGameObject->setActive(true);
    }
    reapply_ = false;
    lastSeason = nSeason;
}

void SeasonSwitch::ApplyToSelf(const EffectBySeason& e) {
    tobbin::GameObject& go = gameObject();
    if (e.isEnable)
        go.setActive(true);
    else
        Deactivate(go);
    auto* sprite = getComponent<tobbin::SpriteRenderer>();
    // Each wanted change is checked separately, so an entry with both flags set warns twice.
    for (bool wanted : {e.switchColor, e.switchSprite})
        if (wanted && !sprite)
            tobbin::log::warn("SpriteRenderer not found in " + go.name());
    if (sprite && e.switchColor)
        sprite->color = e.pNewColor;
    if (sprite && e.switchSprite)
        sprite->sprite = e.pNewSprite;
    if (e.pNewSound)
        if (auto* audio = getComponent<tobbin::AudioSource>())
            audio->clip = e.switchAudio;
}

void SeasonSwitch::Deactivate(tobbin::GameObject& go) {
    // A seated or stored character is a child of its prop: it leaves as if picked up and let go, and stays
    // in the street (its block, else the scene) rather than vanishing with the prop.
    if (go.activeInHierarchy())
        for (auto* c : go.getComponentsInChildren<CharacterAnimationManager>()) {
            c->MouseDown();
            c->MouseUp();
            c->Play("Drag");
            if (auto* order = c->getComponent<OrderMe>())
                order->Order();
            // Letting go may already have given the character another parent; only one still under
            // the prop is moved here.
            if (c->transform().isChildOf(go.transform())) {
                auto* attach = c->getComponent<ObjectAttach>();
                NightByBlocks* block = attach ? attach->currentBlock.get() : nullptr;
                // A block inside the prop would be hidden with it, so it does not count and the
                // character goes to the top of the scene.
                const bool outside = block && !block->transform().isChildOf(go.transform());
                c->transform().setParent(outside ? &block->transform() : nullptr);
            }
        }
    // Comes last, so that the characters have left before their parent goes inactive.
    go.setActive(false);
}

} // namespace Quendle::Tobbinvale
