#pragma once
// The single entry point of pointer input. Once per frame, after the Update calls, it turns every touch
// and mouse button into a fresh PointerData; at the end of the frame it delivers them: a press is cast as
// a ray from the main camera and offered to the touchable components of the colliders it meets, nearest
// first; the components that accept subscribe to OnDrag / OnRelease and get every later record until they
// unsubscribe.

#include "engine/core/reflection.hpp"
#include "shared/core/mono_singleton.hpp"
#include "shared/input/pointer_data.hpp"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tobbin {
class EventSystem;
}

namespace Quendle::Tools {

class TouchEventManager : public MonoSingleton<TouchEventManager> {
    TOBBIN_TYPE(TouchEventManager, MonoSingletonBase)

    enum class TouchRange : std::int32_t { Dimension_2 = 1, Dimension_3 = 16, Both = 17 };
    using TypeEvent = PointerData::TypeEvent;

    // Subscription lists (public: components add and remove themselves).
    PointerEvent OnRelease;
    PointerEvent OnDrag;

    bool triggerTouchable = false;
    bool multipleTouch = false;
    TouchRange range = TouchRange::Dimension_2;
    float deadZone = 20;
    bool bubbleTouch = false;
    bool backFace = false;
    bool showRayCastAsGizmo = false;

    // Subscribes a touchable the way an accepted press does (release first, then drag).
    void Subscribe(ITouchable& touchable);
    // Removes one subscription of the touchable's OnRelease / OnDrag.
    bool UnsubscribeRelease(ITouchableAndRelease& touchable);
    bool UnsubscribeDrag(IDragable& touchable);
    // The slots of the subscriptions in OnRelease and OnDrag.
    static constexpr int kReleaseSlot = 0;
    static constexpr int kDragSlot = 1;

    // Hands an existing pointer to a touchable as if a press had reached it.
    void RegisterTouch(ITouchable* touchable, PointerData& data);

    void Launch();
    void Pause();
    void Resume() { _paused = false; }
    bool IsRunning() const { return !_paused; }
    void Abort();
    void ResetAll();
    void ReleaseAll();

    // About the last completed dispatch.
    bool IsInputDown() const { return count(TypeEvent::Press) > 0; }
    bool IsInputDrag() const { return count(TypeEvent::Drag) > 0; }
    bool IsInputStay() const { return count(TypeEvent::Stay) > 0; }
    bool IsInputDragOrStay() const { return IsInputDrag() || IsInputStay(); }
    bool IsInputUp() const { return count(TypeEvent::Release) > 0 || count(TypeEvent::Cancel) > 0; }
    int count(TypeEvent t) const {
        auto it = numInput.find(t);
        return it == numInput.end() ? 0 : it->second;
    }

    // Screen position of the touch with that finger id, else the mouse position.
    static glm::vec3 GetInputPosition(int pointerID);
    // Screen position (pixels) of the last current touch if it has a recorded position, else of finger 0.
    glm::vec3 lastInputOnWorld() const;
    // The pointer's position recorded at the last dispatch, else its current one (GetInputPosition).
    glm::vec3 RecordedPosition(int pointerID) const;
    // The current event system; one is added to this object when there is none.
    tobbin::EventSystem* CurrentSystem();
    bool IsPointerOverUI(int pointerId);

    bool paused() const { return _paused; }
    void setPaused(bool p) { _paused = p; }
    bool started() const { return _started; }

    void OnEnable() override { Launch(); }
    void Deinit() override;

private:
    static tobbin::Routine RunTouchManager(tobbin::Ref<TouchEventManager> self);
    void UpdateInputsData();
    void UpdateLastInputPosition();
    void Dispatch();
    void Enqueue(PointerData data);
    void PointerStay(PointerData& data) { Deliver(OnDrag, data); }
    void PointerUp(PointerData& data) { Deliver(OnRelease, data); }
    // Calls every live subscriber; the entries of destroyed targets are dropped from both lists.
    void Deliver(PointerEvent& event, PointerData& data);
    void DropDeadTargets();
    // One warning per type for a target that a release record left subscribed.
    void WarnStillSubscribed(const tobbin::Component& target);
    void PointerDown(PointerData& data);
    // Offers the press to candidates; nullptr counts as accepted, an empty list as refused.
    bool ProcessTouches(const std::vector<ITouchable*>* candidates, PointerData& data);
    static std::vector<ITouchable*> TouchablesOf(tobbin::GameObject& g);
    // A debug line of the press ray, shown for 2 s when showRayCastAsGizmo is set.
    void Gizmo(const glm::vec3& from, const glm::vec3& to, const tobbin::Color& color) const;

    std::unordered_map<int, glm::vec3> backupInput;
    bool _started = false;
    bool _paused = false;
    bool _abort = false;
    std::unordered_set<std::string> _warnedTypes;
    std::map<TypeEvent, int> numInput;
    // Queues by type, in the order the types were first produced.
    std::vector<std::pair<TypeEvent, std::vector<PointerData>>> cachedDatas;
};

} // namespace Quendle::Tools

TOBBIN_ENUM(Quendle::Tools::TouchEventManager::TouchRange,
            {"Dimension_2", Quendle::Tools::TouchEventManager::TouchRange::Dimension_2},
            {"Dimension_3", Quendle::Tools::TouchEventManager::TouchRange::Dimension_3},
            {"Both", Quendle::Tools::TouchEventManager::TouchRange::Both})
