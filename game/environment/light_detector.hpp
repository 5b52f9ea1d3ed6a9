#pragma once
// The area of one lit room. Loose things (with an ObjectAttach) that stay in it are adopted by the room and
// painted for its lamp; the lamp repaints them when it changes. A thing taken by the finger or by a
// character, or leaving the house, is released again.

#include "engine/core/reflection.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class ChangeLight;

class LightDetector : public tobbin::Component {
    TOBBIN_TYPE(LightDetector, tobbin::Component)

    // The room's lamp: the first one under the detector's parent (looked up on first use).
    tobbin::Ref<ChangeLight> _changeLight;
    // The loose things in the room now.
    std::vector<tobbin::Ref<tobbin::GameObject>> _tmpObjects;

    ChangeLight* changeLight();
    std::vector<tobbin::Ref<tobbin::GameObject>>& TemporyObjects();

    void Start() override;
    void OnTriggerStay2D(tobbin::Collider2D& other) override;

    // Adopts a loose thing standing in the room (not one in the hand or held by a character)
    // and paints it for the lamp.
    void AddObjectInRoom(tobbin::GameObject* pObj);
    // Forgets the thing and gives it daylight.
    void Release(tobbin::GameObject* pGo);
    // Repaints every thing of the room for the lamp.
    void Refresh();
    void Refresh(tobbin::GameObject* pGo);
    bool Contains(const tobbin::GameObject* pGo) const;
};

} // namespace Quendle::Tobbinvale
