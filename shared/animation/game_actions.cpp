/*
 * Runs stored animation references, direct reactions, sounds and waits on behalf of scene code. A
 * reference resolves its state machine and parameter name once, then passes them to the
 * six-argument PlayAnimations, which decides between switching the object and setting a parameter.
 * Delayed triggers reach that same function through a Timer handed to the routine holder.
 * Consequence stays outside this path and acts on its targets directly. The routine functions only
 * build a routine, so a caller has to run what they return.
 */
#include "shared/animation/game_actions.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "shared/core/coroutine_holder.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Quendle::Tools {

using tobbin::Animator;
using tobbin::GameObject;

namespace {
std::string lower(std::string s) {
    // The unsigned char parameter matters: passing a negative char to tolower is undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}
// An empty callback stays empty, so the routines' own test skips it; wrapped in the lambda, it
// would pass that test and throw when called.
GameActions::Callback bind(GameActions::DataCallback cb, tobbin::Value datas) {
    if (!cb)
        return {};
    return [cb = std::move(cb), datas = std::move(datas)] { cb(datas); };
}

// The casts turn pointers to inherited members into pointers to members of R, the type the builder
// works with. The init flag is not registered, being runtime state.
template <class R> void describeReference(tobbin::RecordBuilder<R>& b) {
    b.field("Item", static_cast<tobbin::Ref<GameObject> R::*>(&R::Item));
    b.field("Trigger", static_cast<std::string R::*>(&R::Trigger));
    b.field("Index", static_cast<int R::*>(&R::Index));
    b.field("animator", static_cast<tobbin::Ref<Animator> R::*>(&R::animator));
    b.field("type", static_cast<AnimatorParameterType R::*>(&R::type));
    b.field("forceEnabled", static_cast<bool R::*>(&R::forceEnabled));
}
template <class R> void describeDelayed(tobbin::RecordBuilder<R>& b) {
    describeReference(b);
    b.field("delay", static_cast<float R::*>(&R::delay));
}
template <class R> void describeRandomDelayed(tobbin::RecordBuilder<R>& b) {
    describeDelayed(b);
    b.field("maxDelay", static_cast<float R::*>(&R::maxDelay));
}
} // namespace

void DataEnum_Animation::describe(tobbin::RecordBuilder<DataEnum_Animation>& b) {
    describeReference(b);
}
void DataEnum_Animation_Delayed::describe(tobbin::RecordBuilder<DataEnum_Animation_Delayed>& b) {
    describeDelayed(b);
}
void DataEnum_Animation_RandomDelayed::describe(tobbin::RecordBuilder<DataEnum_Animation_RandomDelayed>& b) {
    describeRandomDelayed(b);
}
void AnimationTrigger::describe(tobbin::RecordBuilder<AnimationTrigger>& b) {
    describeRandomDelayed(b);
    b.field("typeClass", &AnimationTrigger::typeClass);
}
void AnimationSelector::describe(tobbin::RecordBuilder<AnimationSelector>& b) {
    b.field("animator", &AnimationSelector::animator);
    b.field("name", &AnimationSelector::name);
    b.field("index", &AnimationSelector::index);
}
void Consequence::describe(tobbin::RecordBuilder<Consequence>& b) {
    b.field("_type", &Consequence::_type);
    b.field("_gameObjects", &Consequence::_gameObjects);
    b.field("_name", &Consequence::_name);
    b.field("_animator", &Consequence::_animator);
    b.field("_boolValue", &Consequence::_boolValue);
}

// The flag is set even if nothing is found, so a later change of Item or Trigger is not resolved
// again.
void DataEnum_Animation::Init() {
    if (init)
        return;
    init = true;
    if (GameObject* g = Item.get())
        animator = tobbin::Ref<Animator>(g->getComponent<Animator>());
    if (Animator* an = animator.get())
        for (const auto& p : an->parameters())
            if (sameIgnoringCase(p.name, Trigger)) {
                Trigger = p.name;
                type = p.type;
                break;
            }
}

void DataEnum_Animation::Play() {
    PlayWith(0);
}

void DataEnum_Animation::PlayWith(float value) {
    Init();
    GameActions::PlayAnimations(Item.get(), animator.get(), Trigger, forceEnabled, type, value);
}

void DataEnum_Animation::PlayDelayed(float d) {
    Init();
    // Only triggers wait. For an Int parameter, a d of 2.5 sets the value 2 at once.
    if (type != AnimatorParameterType::Trigger) {
        PlayWith(d);
        return;
    }
    // The wait holds checked references and the resolved name, never this record.
    CoroutineHolder::HoldCoroutine(GameActions::Timer(d, [item = Item, an = animator, trigger = Trigger,
                                                          force = forceEnabled] {
        // Forced activation also happens here, after the wait, so an inactive object stays
        // inactive until the trigger is due.
        GameActions::PlayAnimations(item.get(), an.get(), trigger, force, AnimatorParameterType::Trigger, 0);
    }));
}

void DataEnum_Animation_RandomDelayed::Play() {
    PlayDelayed(tobbin::Random::get().uniform(delay, maxDelay));
}

// Play is not virtual: the qualified calls pick the variant, and a call through a base reference
// would bypass typeClass.
void AnimationTrigger::Play() {
    switch (typeClass) {
    case TypeTrigger::Delayed:
        DataEnum_Animation_Delayed::Play();
        break;
    case TypeTrigger::MinMax:
        DataEnum_Animation_RandomDelayed::Play();
        break;
    case TypeTrigger::Trigger:
        DataEnum_Animation::Play();
        break;
    }
}

// Unlike PlayAnimations, this neither activates the object nor enables the animator before setting
// a parameter. Missing animators and objects are skipped.
void Consequence::Resolve() const {
    Animator* an = _animator.get();
    switch (_type) {
    case Etype::AnimatorTrigger:
        if (an)
            an->setTrigger(_name);
        break;
    case Etype::AnimatorToPlay:
        if (an)
            an->play(_name);
        break;
    case Etype::AnimatorBoolean:
        if (an)
            an->setBool(_name, _boolValue);
        break;
    case Etype::GameobjectToEnable:
    case Etype::GameobjectToDisable:
        for (const auto& g : _gameObjects)
            if (GameObject* o = g.get())
                o->setActive(_type == Etype::GameobjectToEnable);
        break;
    }
}

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The value must fit an int, as
// the conversion is otherwise undefined.
int GameActions::RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// Blank entries, with neither an item nor a trigger name, are skipped; an entry with just one of
// them still runs.
void GameActions::PlayAnimations(std::vector<AnimationTrigger>& triggers) {
    for (auto& t : triggers)
        if (!t.empty())
            t.Play();
}

void GameActions::PlayAnimations(std::vector<DataEnum_Animation>& refs) {
    for (auto& r : refs)
        if (!r.empty())
            r.Play();
}

void GameActions::PlayAnimations(GameObject* gm, Animator* an, const std::string& trigger, bool forceEnabled,
                                 AnimatorParameterType type, float value) {
    if (!gm)
        return;
    const std::string name = lower(trigger);
    // The two reserved words are handled before forceEnabled, so "disable" never activates the
    // object first. They also win over a parameter of the same name.
    if (name == "disable") {
        gm->setActive(false);
        return;
    }
    if (name == "enable") {
        gm->setActive(true);
        if (an)
            an->setEnabled(true);
        return;
    }
    if (forceEnabled)
        gm->setActive(true);
    // Activating gm is not enough under an inactive parent; the parameter is then left unset.
    if (!an || !gm->activeInHierarchy())
        return;
    an->setEnabled(true);
    // The parameter calls get trigger as written, not the lowercase copy, so its case must already
    // be right. DataEnum_Animation::Init takes care of that for stored references.
    switch (type) {
    case AnimatorParameterType::Float:
        an->setFloat(trigger, value);
        break;
    case AnimatorParameterType::Int:
        an->setInteger(trigger, RoundHalfEven(value));
        break;
    case AnimatorParameterType::Bool:
        an->setBool(trigger, value != 0);
        break;
    case AnimatorParameterType::Trigger:
        an->setTrigger(trigger);
        break;
    }
}

void GameActions::PlayAnimations(Animator* animator, const std::string& trigger) {
    if (animator)
        PlayAnimations(&animator->gameObject(), animator, trigger, true, AnimatorParameterType::Trigger, 0);
}

void GameActions::PlayAnimations(GameObject* gm, const std::string& trigger) {
    if (gm)
        PlayAnimations(gm, gm->getComponent<Animator>(), trigger, true, AnimatorParameterType::Trigger, 0);
}

// The clip stays assigned to the source afterwards. Without a source or a clip, the source's
// current clip is left alone.
void GameActions::PlaySound(tobbin::AudioSource* source, const tobbin::AssetRef<tobbin::AudioClip>& clip) {
    if (!source || !clip)
        return;
    source->clip = clip;
    source->play();
}

void GameActions::PlaySound(tobbin::AudioSource* source,
                            const std::vector<tobbin::AssetRef<tobbin::AudioClip>>& clips, bool random) {
    if (clips.empty())
        return;
    if (random) {
        PlaySound(source, clips[tobbin::Random::get().index(clips.size())]);
        return;
    }
    for (const auto& c : clips)
        PlaySound(source, c);
}

// Parameters are taken by value so that the routine owns them across the wait; references could
// outlive what they point to.
tobbin::Routine GameActions::Timer(float time, Callback endCB) {
    if (time > 0) // a wait of nothing calls back at once
        co_await tobbin::WaitSeconds(time);
    if (endCB)
        endCB();
}

// Not a coroutine itself: it binds the data to the callback and returns the plain Timer, which
// does the waiting.
tobbin::Routine GameActions::Timer(float time, DataCallback endCB, tobbin::Value datas) {
    return Timer(time, bind(std::move(endCB), std::move(datas)));
}

tobbin::Routine GameActions::WaitNull(Callback endCB) {
    co_await tobbin::NextFrame{};
    if (endCB)
        endCB();
}

tobbin::Routine GameActions::WaitEndOfFrame(Callback endCB) {
    co_await tobbin::EndOfFrame{};
    if (endCB)
        endCB();
}

tobbin::Routine GameActions::WaitUntil(std::function<bool()> check, Callback endCB) {
    // The tobbin:: prefix selects the engine's wait; unqualified, the name would find this class's
    // own overloads.
    co_await tobbin::WaitUntil(std::move(check));
    if (endCB)
        endCB();
}

tobbin::Routine GameActions::WaitUntil(std::function<bool()> check, DataCallback endCB, tobbin::Value datas) {
    return WaitUntil(std::move(check), bind(std::move(endCB), std::move(datas)));
}

} // namespace Quendle::Tools
