/*
 * Lets one component act on other objects: switch them on or off, press them, send them a message
 * or destroy them. The targets are checked references, read at the moment of use, so one that is
 * gone is skipped. The two remote touch components share the chain kept by RemotePress, and their
 * scope has to be open before they press anything.
 */
#include "game/touch/relays.hpp"

#include "engine/core/log.hpp"
#include "game/touch/press_record.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(EnableOnTouch) {
    t.field("target", &EnableOnTouch::target);
    t.field("setEnableTo", &EnableOnTouch::setEnableTo);
    t.field("OnlyOnceActivation", &EnableOnTouch::OnlyOnceActivation);
}

TOBBIN_REGISTER(RemoteTouchObject) {
    t.field("toNotify", &RemoteTouchObject::toNotify);
}

TOBBIN_REGISTER(RemoteTouchSingle) {
    t.field("toNotify", &RemoteTouchSingle::toNotify);
}

TOBBIN_REGISTER(FunctionActivate) {
    t.field("objToActive", &FunctionActivate::objToActive);
    t.field("objToDesactive", &FunctionActivate::objToDesactive);
    t.op("ExecuteActivation", &FunctionActivate::ExecuteActivation);
}

TOBBIN_REGISTER(SendMessageToObject) {
    t.field("target", &SendMessageToObject::target);
    t.op("SendMessage", &SendMessageToObject::SendMessage);
}

TOBBIN_REGISTER(DestroyObjectDelayed) {
    t.field("delay", &DestroyObjectDelayed::delay);
}

void EnableOnTouch::OnPress(PointerData&) {
    if (used_)
        return;
    // A press without a live target still uses up the single activation.
    if (auto* g = target.get())
        g->setActive(setEnableTo);
    if (OnlyOnceActivation) {
        // Set before the removal, so a further press that still reaches this component does
        // nothing.
        used_ = true;
        tobbin::Destroy(this);
    }
}

void RemoteTouchObject::Start() {
    if (!toNotify.assigned())
        tobbin::log::warn(std::string(kNoTarget) + gameObject().name());
}

void RemoteTouchObject::OnPress(PointerData& data) {
    // A named local, so the mark lasts until the method returns. If A notifies B and B notifies A,
    // the press going back to A is refused because A is still marked.
    RemotePress scope(*this);
    auto* g = toNotify.get();
    if (!scope || !g)
        return;
    for (auto* touchable : g->getComponents<Tools::ITouchable>())
        RemotePress::Press(*touchable, data);
}

void RemoteTouchSingle::OnPress(PointerData& data) {
    RemotePress scope(*this);
    if (auto* target = toNotify.get(); scope && target)
        RemotePress::Press(*target, data);
}

void FunctionActivate::ExecuteActivation() {
    for (auto& g : objToActive)
        if (auto* o = g.get())
            o->setActive(true);
    // Runs second, so an object in both lists ends up inactive.
    for (auto& g : objToDesactive)
        if (auto* o = g.get())
            o->setActive(false);
}

void SendMessageToObject::SendMessage(const std::string& msg) {
    // A message may switch targets off or destroy them: the list is read through checked references.
    const auto targets = target;
    // Each target is tested when its turn comes, so one switched off by an earlier target's
    // message is left out.
    for (auto& g : targets)
        if (auto* o = g.get(); o && o->activeInHierarchy())
            o->sendMessage(msg);
}

void DestroyObjectDelayed::Start() {
    // The delay is read once, at start; a later change to the field does not move the time.
    tobbin::Destroy(&gameObject(), delay);
}

} // namespace Quendle::Tobbinvale
