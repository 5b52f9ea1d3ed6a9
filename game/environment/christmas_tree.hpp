#pragma once
// The festive tree: each bauble shows one of the bauble pictures and changes to the next one when touched.
// When every bauble shows the same picture, the star on top lights up.

#include "engine/core/reflection.hpp"
#include "engine/render/sprite.hpp"
#include "game/touch/touchable_bases.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class ChristmasTree : public tobbin::Component {
    TOBBIN_TYPE(ChristmasTree, tobbin::Component)

    std::vector<tobbin::AssetRef<tobbin::Sprite>> ChristmasDecorations;
    std::vector<tobbin::Ref<tobbin::GameObject>> Decorations;
    // The picture index of each bauble.
    std::vector<int> CurrentDecoration;
    tobbin::Ref<tobbin::GameObject> TreeStar;

    void Start() override;
    // The touched bauble shows the next picture; then the star is checked.
    void ChangeDecoration(tobbin::GameObject* bauble);

private:
    void Show(std::size_t bauble);
    void Check();
};

// A bauble of the tree above it.
class ChristmasDecoration : public ITouchableMono {
    TOBBIN_TYPE(ChristmasDecoration, ITouchableMono)

    tobbin::Ref<ChristmasTree> pTree;

    void Start() override;
    void OnPress(PointerData& data) override;
};

} // namespace Quendle::Tobbinvale
