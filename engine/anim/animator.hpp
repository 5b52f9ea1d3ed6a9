#pragma once
// Animator: plays an animator controller on its object.
//
// When it runs: the animation system evaluates every enabled animator once per frame in its pre-update pass,
// after the fixed steps and before Start/Update, with the frame's game time (or the unscaled time when
// `unscaledTime` is set). So parameters written in FixedUpdate are seen in the same frame, and parameters
// written in Update, routines or LateUpdate are seen in the next frame. Within one evaluation a layer first
// advances its state (or its running transition), then starts at most one transition, then writes the pose;
// clip events are called last, in time order. Evaluation is driven by the frame delta only, so headless runs
// with a fixed delta repeat exactly.
//
// Enabling the animator (or activating its object) starts it afresh: every layer in its default state at
// time 0 and every parameter at its default. That restart happens once per activation, before anything the
// activation writes: a parameter set or a state played by a component that activates before the animator
// (a parent's or an earlier sibling's OnEnable) is kept. `play` switches state at once (the pose follows at
// the next evaluation).

#include "engine/anim/controller.hpp"
#include "engine/core/reflection.hpp"

#include <cmath>
#include <limits>
#include <string_view>

namespace tobbin {

class SpriteRenderer;

struct AnimatorStateInfo {
    std::string_view name;      // "Layer.State"
    std::string_view shortName; // "State"
    std::string_view tag;
    float length = 0;         // seconds of one run of the state at its speed (clip length / |speed|)
    float normalizedTime = 0; // 0 at the start, 1 at the end of the first run, beyond when looping
    float speed = 1;
    bool loop = false;
    bool valid() const { return !shortName.empty(); }
    bool isName(std::string_view n) const { return n == shortName || n == name; }
    bool isTag(std::string_view t) const { return t == tag; }
};

struct AnimatorTransitionInfo {
    float duration = 0;       // seconds
    float normalizedTime = 0; // progress through the transition, 0 to 1
    bool valid() const { return duration > 0 || normalizedTime > 0; }
};

class AnimationSystem;

class Animator : public Component {
    TOBBIN_TYPE(Animator, Component)

    AssetRef<AnimatorController> controller;
    // Changes the controller and starts it afresh.
    void setController(AssetRef<AnimatorController> c);
    float speed = 1;
    bool unscaledTime = false;

    // Parameters. Unknown names (or a value of the wrong type) are ignored with one warning per name.
    const std::vector<AnimatorParameter>& parameters() const;
    int parameterId(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    void setInteger(std::string_view name, int v);
    void setBool(std::string_view name, bool v);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;

    // Layers.
    int layerCount() const;
    AnimatorStateInfo currentStateInfo(int layer = 0) const;
    AnimatorStateInfo nextStateInfo(int layer = 0) const; // invalid when not in a transition
    bool isInTransition(int layer = 0) const;
    AnimatorTransitionInfo transitionInfo(int layer = 0) const;
    // Starts a state by short or full name: on the given layer, or on the first layer that has it when layer
    // is -1. With a normalised time, the state starts there; without one, a state that is already playing
    // goes on and another one starts at 0. Ends a running transition.
    void play(std::string_view state, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());

    // The same for messages and designer call lists ("PlayState", "SetTrigger", "ResetTrigger").
    void playByName(const std::string& state);
    void triggerByName(const std::string& name);
    void resetTriggerByName(const std::string& name);

    // One evaluation of dt seconds (the animation system calls it once per frame).
    void update(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    struct Layer {
        int state = 0;
        float time = 0;      // seconds into the state's clip (keeps growing when looping)
        bool fresh = true;   // just entered: events and exit times at the start time count
        int transition = -1; // running transition, or -1
        int next = -1;
        float nextTime = 0;
        bool nextFresh = false;
        float elapsed = 0;
        std::vector<std::string> history; // the last states entered, for dumps
    };
    // The value of one animated (path, property) of the controller in this evaluation, and its target.
    struct Channel {
        glm::vec4 value{0};
        std::uint8_t mask = 0;      // components written in this evaluation
        std::uint8_t layerMask = 0; // components written by the current state of the layer being sampled
        const AnimationCurve* spriteCurve = nullptr;
        std::size_t spriteKey = 0;
        bool bound = false;
        Ref<GameObject> target;
        Ref<Component> component;           // sprite and colour: the component with that field
        Ref<SpriteRenderer> spriteRenderer; // the same when it is a sprite renderer (written directly)
        const FieldBase* field = nullptr;
        const std::string* lastSprite = nullptr;
    };

    void reset();
    // The once-per-activation restart, at the first write of the activation or at OnEnable.
    void restartIfActivating();
    bool ensure();
    const AnimatorController* definition() const;
    int param(std::string_view name, AnimatorParameterType type, bool triggerReadsAsBool) const;
    float value(int id) const;
    void write(std::string_view name, AnimatorParameterType type, float v);
    AnimatorStateInfo stateInfo(int layer, int state, float time) const;

    void enter(Layer& l, const AnimatorLayer& def, int state, float normalizedTime);
    void recordState(Layer& l, const std::string& name);
    void advanceLayer(Layer& l, const AnimatorLayer& def, float dt);
    bool transitionReady(const AnimatorTransition& t, bool loop, float prev, float now, bool fresh) const;
    void startTransition(Layer& l, const AnimatorLayer& def, int index);
    void finishTransition(Layer& l);

    // Pose and events (animator_pose.cpp).
    void collectEvents(const AnimatorState& s, float from, float to, bool fresh);
    void fireEvents();
    void samplePose(const AnimatorController& c);
    void sample(const AnimatorState& s, float time, float weight, bool first);
    void applyPose();
    Channel& bound(std::size_t channel);

    std::shared_ptr<AnimatorController> ctrl_;
    std::vector<float> values_;
    std::vector<Layer> layers_;
    std::vector<Channel> channels_;
    std::vector<const AnimationEvent*> events_;
    AnimationSystem* system_ = nullptr;
    bool warnedNoController_ = false;
    bool restartPending_ = true; // set while inactive: the next activation starts afresh
};

} // namespace tobbin
