#pragma once
// Things that turn into another picture and vanish. ChangeSpriteAndDestroyOnTouch on a press: its 2D body
// (if any) becomes a still kinematic body (gravity 0.1, mass 1), its 2D collider stops touching, the
// sprite renderer of its first child (its own when the first child has none) shows futureSprite tinted
// with the unlit colour, and the object is destroyed after delayDestroy seconds (at the end of this frame
// when the delay is not above the smallest positive float). It acts once.
//
// ChangeSpriteAndDestroyOnReleaseWithoutMovement waits for the release instead: a finger that moved past
// the dispatcher's dead zone only lets its body fall again; a tap changes and destroys it, then enables
// and presses toEnable (with the no-pointer record) and switches ObjectToEnable on. While it waits, both
// stay off.

#include "engine/render/sprite.hpp"
#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

class ChangeSpriteAndDestroyOnTouch : public ITouchableMono {
    TOBBIN_TYPE(ChangeSpriteAndDestroyOnTouch, ITouchableMono)
    tobbin::AssetRef<tobbin::Sprite> futureSprite;
    float delayDestroy = 0.2f;

    void OnPress(PointerData& data) override;

protected:
    void ChangeAndDestroy();

private:
    bool changed_ = false;
};

class ChangeSpriteAndDestroyOnReleaseWithoutMovement : public ChangeSpriteAndDestroyOnTouch,
                                                       public Tools::ITouchableAndRelease,
                                                       public Tools::IDragable {
    TOBBIN_TYPE(ChangeSpriteAndDestroyOnReleaseWithoutMovement, ChangeSpriteAndDestroyOnTouch)
    tobbin::Ref<ITouchableMono> toEnable;
    tobbin::Ref<tobbin::GameObject> ObjectToEnable;
    bool _moved = false;
    glm::vec2 _pointerPosition{0.0f};

    void OnEnable() override;
    void OnPress(PointerData& data) override;
    void OnDrag(PointerData& data) override;
    void OnRelease(PointerData& data) override;
};

} // namespace Quendle::Tobbinvale
