#pragma once
// The register of one street block: its fixed things and the movable things standing in it now. Movable
// things are handed to the neighbouring block when they leave this one through an edge, so a block that is
// laid out again elsewhere takes only its own things along. At night the fixed things take the street's night
// colour and the movable ones the unlit colours of characters and objects; by day everything is white.

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"
#include "game/environment/night_paint.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class BlockManager;
class ChangeLight;

class NightByBlocks : public tobbin::Component {
    TOBBIN_TYPE(NightByBlocks, tobbin::Component)

    // Fixed things of the block (no ObjectAttach); extended at run time.
    std::vector<tobbin::Ref<tobbin::GameObject>> OutsideObjects;
    // Movable things (with ObjectAttach) standing in the block now.
    std::vector<tobbin::Ref<tobbin::GameObject>> TmpOutsideObjects;
    int playerOutsideLayerID = -1;
    // The block's lamps, inactive ones included, found at start.
    std::vector<tobbin::Ref<ChangeLight>> pLights;

    static constexpr tobbin::Color kDay{1, 1, 1, 1};

    void Start() override;
    void OnTriggerEnter2D(tobbin::Collider2D& other) override;
    void OnTriggerExit2D(tobbin::Collider2D& other) override;

    // Paints every registered thing with the colour.
    void SwitchColor(const tobbin::Color& pColorTarget);
    // Paints pRoot and its descendants; bfChar picks the unlit colours of characters and held things.
    static void SwitchColor(tobbin::GameObject* pRoot, const tobbin::Color& pColorTarget, bool bfChar,
                            bool complexObject);
    void AddObject(tobbin::GameObject* pGO);
    void AddObjectStatic(tobbin::GameObject* pGO);
    void Refresh(tobbin::GameObject* pGO);
    void RemoveObject(tobbin::GameObject* pGO);
    bool Contains(const tobbin::GameObject* pGO) const;
    const std::vector<tobbin::Ref<ChangeLight>>& BlocksLights() const { return pLights; }
    // For a new time of day: at night each lamp comes on with probability 7 in 10 (else it goes out), by
    // day every lamp goes out.
    void SwitchLights();

private:
    // SwitchColor on one tree with the block's own character layer.
    void Paint(tobbin::GameObject* pGO, const tobbin::Color& c, bool bfChar);
    void HandOver(tobbin::GameObject& go);

    // What SwitchColor paints of the fixed and of the movable things.
    PaintList fixedList_{PaintList::Tinting::OwnMaterials}, movableList_{PaintList::Tinting::OwnMaterials};
    int listedLayer_ = -1;
};

} // namespace Quendle::Tobbinvale
