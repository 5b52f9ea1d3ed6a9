#pragma once
// Taps and scene events that act on other objects. EnableOnTouch switches its target on (or off) on a
// press, once only with OnlyOnceActivation (it then removes itself). RemoteTouchObject passes its press
// on to every touchable component of toNotify, RemoteTouchSingle to one component (see RemotePress for
// the rules: enabled targets, subscribed for a real pointer's release, chains that loop end).
// FunctionActivate, SendMessageToObject and DestroyObjectDelayed need no touch: the first two are called
// from scene events, the last destroys its object delay seconds after it starts.

#include "game/touch/touchable_bases.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class EnableOnTouch : public ITouchableMono {
    TOBBIN_TYPE(EnableOnTouch, ITouchableMono)
    tobbin::Ref<tobbin::GameObject> target;
    bool setEnableTo = true;
    bool OnlyOnceActivation = false;

    void OnPress(PointerData& data) override;

private:
    bool used_ = false;
};

class RemoteTouchObject : public ITouchableMono {
    TOBBIN_TYPE(RemoteTouchObject, ITouchableMono)
    static constexpr const char* kNoTarget = "No target set on ";
    tobbin::Ref<tobbin::GameObject> toNotify;

    void Start() override;
    void OnPress(PointerData& data) override;
};

class RemoteTouchSingle : public ITouchableMono {
    TOBBIN_TYPE(RemoteTouchSingle, ITouchableMono)
    tobbin::Ref<ITouchableMono> toNotify;

    void OnPress(PointerData& data) override;
};

class FunctionActivate : public tobbin::Component {
    TOBBIN_TYPE(FunctionActivate, tobbin::Component)
    std::vector<tobbin::Ref<tobbin::GameObject>> objToActive;
    std::vector<tobbin::Ref<tobbin::GameObject>> objToDesactive;

    void ExecuteActivation();
};

class SendMessageToObject : public tobbin::Component {
    TOBBIN_TYPE(SendMessageToObject, tobbin::Component)
    std::vector<tobbin::Ref<tobbin::GameObject>> target;

    // Sends the operation to every live target active in the scene.
    void SendMessage(const std::string& msg);
};

class DestroyObjectDelayed : public tobbin::Component {
    TOBBIN_TYPE(DestroyObjectDelayed, tobbin::Component)
    float delay = 3;

    void Start() override;
};

} // namespace Quendle::Tobbinvale
