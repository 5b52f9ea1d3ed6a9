#pragma once
// The area of a house's rooms. While the house is open, characters and loose things dropped into it move to
// the inside layers (they meet the inside floors and furniture and draw behind the front); whatever leaves
// it goes back to the outside layers, open or not.

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class inside_outsideDetector : public tobbin::Component {
    TOBBIN_TYPE(inside_outsideDetector, tobbin::Component)

    // Only while the house is open do things entering the area go inside (written by the house).
    bool HouseOpen = false;

    // Layer numbers shared by every detector, looked up by name on first use (-1 until then).
    static int charInside, charOutside, objInside, objOutside, defaultOutside, defaultInside, carLayer;

    void OnTriggerEnter2D(tobbin::Collider2D& other) override;
    void OnTriggerExit2D(tobbin::Collider2D& other) override;

private:
    static void Resolve();
    void GoInside(tobbin::GameObject* pObj);
    void GoOutside(tobbin::GameObject& obj);
};

} // namespace Quendle::Tobbinvale
