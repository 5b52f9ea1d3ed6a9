#pragma once
// The town's interface: one button per character, which calls that character into view, and the way back
// to the menu.

#include "engine/audio/audio_clip.hpp"
#include "engine/core/reflection.hpp"

#include <vector>

namespace tobbin {
class Button;
}

namespace Quendle::Tobbinvale {

class UIGame : public tobbin::Component {
    TOBBIN_TYPE(UIGame, tobbin::Component)

    // Each button's name is a three-character prefix and the name of its character's object.
    std::vector<tobbin::Ref<tobbin::Button>> ButtonsCharacter;
    // Found a second after start, in the order of the buttons.
    std::vector<tobbin::Ref<tobbin::GameObject>> Characters;
    tobbin::AssetRef<tobbin::AudioClip> ButtonCharacterON;
    tobbin::AssetRef<tobbin::AudioClip> ButtonCharacterOFF;
    // How far above the top of the view a whistled character appears.
    static constexpr float kWhistleMargin = 0.5f;

    void Start() override;

    tobbin::GameObject* FindCharacter(const std::string& pName) const;
    // Drops the character into view from above the camera.
    void WhistleCharacter(tobbin::GameObject* pChar);
    void WhistleAllCharacter();
    void OnTobbin();
    void OnEcureuil();
    void OnLapin();
    void OnRenard();
    void OnCochon();
    void OnExit();

private:
    tobbin::Routine FindCharacters();
    tobbin::Routine ReenableCollider(tobbin::Ref<tobbin::Collider2D> collider);
};

} // namespace Quendle::Tobbinvale
