#pragma once
// Animation references ("set this parameter of that object's state machine", with "enable" and
// "disable" switching the object itself), one-line reactions (Consequence) and GameActions, the static
// helpers that run them, play clips on a source, wait and call back, and search an object's hierarchy.
//
// The common step PlayAnimations(gm, an, trigger, forceEnabled, type, value): nothing without gm; a
// trigger reading "disable" / "enable" in any case deactivates / activates gm (and enables an); else
// forceEnabled activates gm, and when an is present and gm active in the hierarchy, an is enabled and
// the parameter set by type: float value, integer value rounded half to even, bool value != 0, trigger.
//
// A reference prepares itself once: the state machine of Item when it has one (else the stored
// animator), and the first parameter named like Trigger ignoring case gives the exact name and type (a
// name that matches none keeps the stored type). Delayed triggers wait on the routine holder and hold
// only checked references, so a target destroyed meanwhile is skipped.

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/value.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Quendle::Tools {

using tobbin::AnimatorParameterType;

struct DataEnum_Animation {
    tobbin::Ref<tobbin::GameObject> Item;
    std::string Trigger;
    int Index = 0;
    bool init = false;
    tobbin::Ref<tobbin::Animator> animator;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool forceEnabled = true;

    bool empty() const { return !Item.assigned() && Trigger.empty(); }
    void Init();
    // Runs the step with value 0 (so a bool parameter is always set to false).
    void Play();
    // The step with this value (for triggers, the value is ignored).
    void PlayWith(float value);
    // A trigger set `delay` seconds from now on the routine holder; other types at once with the delay as
    // value.
    void PlayDelayed(float delay);
    static void describe(tobbin::RecordBuilder<DataEnum_Animation>& b);
};

struct DataEnum_Animation_Delayed : DataEnum_Animation {
    float delay = 0;
    void Play() { PlayDelayed(delay); }
    static void describe(tobbin::RecordBuilder<DataEnum_Animation_Delayed>& b);
};

struct DataEnum_Animation_RandomDelayed : DataEnum_Animation_Delayed {
    float maxDelay = 0;
    // The value or delay is drawn uniformly from [delay, maxDelay].
    void Play();
    static void describe(tobbin::RecordBuilder<DataEnum_Animation_RandomDelayed>& b);
};

struct AnimationTrigger : DataEnum_Animation_RandomDelayed {
    enum class TypeTrigger { Trigger = 0, Delayed = 1, MinMax = 2 };
    TypeTrigger typeClass = TypeTrigger::Trigger;
    void Play();
    static void describe(tobbin::RecordBuilder<AnimationTrigger>& b);
};

// A stored choice with no behaviour.
struct AnimationSelector {
    tobbin::Ref<tobbin::Animator> animator;
    std::string name;
    int index = 0;
    static void describe(tobbin::RecordBuilder<AnimationSelector>& b);
};

struct Consequence {
    enum class Etype {
        AnimatorTrigger = 0,
        AnimatorToPlay = 1,
        AnimatorBoolean = 2,
        GameobjectToEnable = 3,
        GameobjectToDisable = 4
    };
    Etype _type = Etype::AnimatorTrigger;
    std::vector<tobbin::Ref<tobbin::GameObject>> _gameObjects;
    std::string _name;
    tobbin::Ref<tobbin::Animator> _animator;
    bool _boolValue = false;

    void Resolve() const;
    static void describe(tobbin::RecordBuilder<Consequence>& b);
};

class GameActions {
public:
    using Callback = std::function<void()>;
    using DataCallback = std::function<void(const tobbin::Value&)>;

    static void PlayAnimations(std::vector<AnimationTrigger>& triggers);
    static void PlayAnimations(AnimationTrigger& trigger) { trigger.Play(); }
    static void PlayAnimations(std::vector<DataEnum_Animation>& refs);
    static void PlayAnimations(DataEnum_Animation& ref) { ref.Play(); }
    static void PlayAnimations(DataEnum_Animation_Delayed& ref) { ref.Play(); }
    static void PlayAnimations(DataEnum_Animation_RandomDelayed& ref) { ref.Play(); }
    static void PlayAnimations(tobbin::GameObject* gm, tobbin::Animator* an, const std::string& trigger,
                               bool forceEnabled, AnimatorParameterType type, float value);
    static void PlayAnimations(tobbin::Animator* animator, const std::string& trigger);
    static void PlayAnimations(tobbin::GameObject* gm, const std::string& trigger);

    static void PlaySound(tobbin::AudioSource* source, const tobbin::AssetRef<tobbin::AudioClip>& clip);
    // With random, one clip of a non-empty list; else every clip in turn (the last one stays playing).
    static void PlaySound(tobbin::AudioSource* source,
                          const std::vector<tobbin::AssetRef<tobbin::AudioClip>>& clips, bool random = false);

    // Routines for the caller to run (usually on the routine holder).
    static tobbin::Routine Timer(float time, Callback endCB);
    static tobbin::Routine Timer(float time, DataCallback endCB, tobbin::Value datas);
    static tobbin::Routine WaitNull(Callback endCB);
    static tobbin::Routine WaitEndOfFrame(Callback endCB);
    static tobbin::Routine WaitUntil(std::function<bool()> check, Callback endCB);
    static tobbin::Routine WaitUntil(std::function<bool()> check, DataCallback endCB, tobbin::Value datas);

    // Active and inactive descendants both count; the object's own components first, then each child's
    // subtree depth first in child order.
    template <class T> static T* GetComponentHierarchy(tobbin::GameObject* g) {
        return g ? g->getComponentInChildren<T>(true) : nullptr;
    }
    template <class T> static std::vector<T*> GetComponentsHierarchy(tobbin::GameObject* g) {
        return g ? g->getComponentsInChildren<T>(true) : std::vector<T*>{};
    }
    // True for a missing or destroyed object.
    template <class T> static bool IsNull(const tobbin::Ref<T>& o) { return o.get() == nullptr; }

    // Nearest whole number, halves to the even neighbour.
    static int RoundHalfEven(float v);
};

} // namespace Quendle::Tools

TOBBIN_ENUM(tobbin::AnimatorParameterType, {"Float", tobbin::AnimatorParameterType::Float},
            {"Int", tobbin::AnimatorParameterType::Int}, {"Bool", tobbin::AnimatorParameterType::Bool},
            {"Trigger", tobbin::AnimatorParameterType::Trigger})
TOBBIN_ENUM(Quendle::Tools::AnimationTrigger::TypeTrigger,
            {"Trigger", Quendle::Tools::AnimationTrigger::TypeTrigger::Trigger},
            {"Delayed", Quendle::Tools::AnimationTrigger::TypeTrigger::Delayed},
            {"MinMax", Quendle::Tools::AnimationTrigger::TypeTrigger::MinMax})
TOBBIN_ENUM(Quendle::Tools::Consequence::Etype,
            {"AnimatorTrigger", Quendle::Tools::Consequence::Etype::AnimatorTrigger},
            {"AnimatorToPlay", Quendle::Tools::Consequence::Etype::AnimatorToPlay},
            {"AnimatorBoolean", Quendle::Tools::Consequence::Etype::AnimatorBoolean},
            {"GameobjectToEnable", Quendle::Tools::Consequence::Etype::GameobjectToEnable},
            {"GameobjectToDisable", Quendle::Tools::Consequence::Etype::GameobjectToDisable})
