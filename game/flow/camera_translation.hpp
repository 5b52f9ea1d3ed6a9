#pragma once
// The intro of a menu: from each enabling, the menu's music starts after a second and a half and the
// buttons come in after delayEnd seconds.

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class CameraTranslation : public tobbin::Component {
    TOBBIN_TYPE(CameraTranslation, tobbin::Component)

    static constexpr float kMusicDelay = 1.5f;

    float delayEnd = 0;
    tobbin::Ref<tobbin::GameObject> buttons; // may be absent
    tobbin::Ref<tobbin::GameObject> menuMusic;

    void OnEnable() override;

private:
    tobbin::Routine Music();
    tobbin::Routine Buttons();
};

} // namespace Quendle::Tobbinvale
