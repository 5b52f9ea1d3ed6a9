#pragma once
// The take-me triggers. TriggerBack sits on a child trigger of a movable thing and offers the thing (its
// parent) to the character it touches; TriggerBackFromPlayer sits on a character's own child trigger and
// meets furniture.

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class CharacterAnimationManager;
class CharacterInteraction;

class TriggerBack : public tobbin::Component {
    TOBBIN_TYPE(TriggerBack, tobbin::Component)
    // Set after the first contact that offered the thing; cleared when the trigger is enabled or disabled.
    bool isLock = false;

    void OnEnable() override { isLock = false; }
    void OnDisable() override { isLock = false; }
    void OnTriggerEnter2D(tobbin::Collider2D& other) override { Contact(other); }
    void OnTriggerStay2D(tobbin::Collider2D& other) override { Contact(other); }

private:
    void Contact(tobbin::Collider2D& other);
};

class TriggerBackFromPlayer : public tobbin::Component {
    TOBBIN_TYPE(TriggerBackFromPlayer, tobbin::Component)
    // The seat met last.
    tobbin::Ref<CharacterInteraction> Owner;
    tobbin::Ref<CharacterAnimationManager> pChar;
    bool isLock = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override { isLock = false; }
    void OnTriggerEnter2D(tobbin::Collider2D& other) override { Contact(other); }
    void OnTriggerStay2D(tobbin::Collider2D& other) override { Contact(other); }

private:
    void Contact(tobbin::Collider2D& other);
};

} // namespace Quendle::Tobbinvale
