#pragma once
// The season button's look: while the wipe runs the button rests, then its images show the new season.

#include "engine/core/reflection.hpp"
#include "engine/render/sprite.hpp"

#include <vector>

namespace tobbin {
class Button;
class Image;
} // namespace tobbin

namespace Quendle::Tobbinvale {

class SeasonSwitchImage : public tobbin::Component {
    TOBBIN_TYPE(SeasonSwitchImage, tobbin::Component)

    // The images change this long after a switch, and the button works again this long after that.
    static constexpr float kImageDelay = 0.2f;
    static constexpr float kButtonDelay = 0.5f;

    // One picture per season (Spring, Summer, Autumn, Winter).
    std::vector<tobbin::AssetRef<tobbin::Sprite>> _sprite;
    // The images that show the season (the first two are used).
    std::vector<tobbin::Ref<tobbin::Image>> pDest;
    tobbin::Ref<tobbin::Button> pBt;

    void OnEnable() override;
    void SwitchImage();

private:
    tobbin::Routine Switch();
};

} // namespace Quendle::Tobbinvale
