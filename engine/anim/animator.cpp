/*
 * Runs the layered state machines of an animator controller: conditions and exit times choose
 * transitions, and update advances each layer before the pose is sampled and applied and the clip
 * events are called. ctrl_ is the controller in use, taken from the public controller field by
 * reset. values_, layers_ and channels_ share their indices with its parameters, layers and
 * channels, so reset rebuilds them together. Parameter writes and play go through
 * restartIfActivating and ensure first, while queries fall back to the controller's defaults when
 * nothing has been set up.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/log.hpp"

#include <algorithm>

namespace tobbin {

TOBBIN_REGISTER(Animator) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("unscaledTime", &Animator::unscaledTime);
    // The ops are bound to the wrappers that take one string, since play itself also takes a layer
    // and a time.
    t.op("PlayState", &Animator::playByName);
    t.op("SetTrigger", &Animator::triggerByName);
    t.op("ResetTrigger", &Animator::resetTriggerByName);
}

namespace {
constexpr float kEpsilon = 1e-5f;
constexpr std::size_t kHistory = 16;

const char* typeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// Minus infinity is the default argument of play and stands for "no time passed". A finite time,
// even a negative one, counts as given.
bool noTimeGiven(float normalizedTime) {
    return std::isinf(normalizedTime) && normalizedTime < 0;
}
} // namespace

// ---- set-up ----

void Animator::OnEnable() {
    // Does nothing when an earlier write or play in this activation has already restarted the
    // animator, so what that call set survives.
    restartIfActivating();
    if (Engine::exists())
        system_ = Engine::current().system<AnimationSystem>();
    if (system_)
        system_->add(*this);
}

void Animator::OnDisable() {
    // The layers and values stay as they are while disabled; they are rebuilt at the next
    // activation.
    restartPending_ = true;
    if (system_)
        system_->remove(*this);
    system_ = nullptr;
}

// Without a controller the arrays stay empty and ctrl_ stays null, which makes update return at
// once. Clearing channels_ also drops the bound targets, so they are looked up again when the next
// pose is applied.
void Animator::reset() {
    ctrl_ = controller.shared();
    layers_.clear();
    values_.clear();
    channels_.clear();
    if (!ctrl_) {
        if (!controller.path.empty() && !warnedNoController_) {
            log::warnf("{}: no animator controller could be loaded from '{}'", toString(), controller.path);
            warnedNoController_ = true;
        }
        return;
    }
    for (auto& p : ctrl_->parameters)
        values_.push_back(p.defaultValue);
    channels_.resize(ctrl_->channels.size());
    layers_.resize(ctrl_->layers.size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
        enter(layers_[i], ctrl_->layers[i], ctrl_->layers[i].defaultState, 0);
}

// The object's active flags change before any hook of the activation runs, so a write from a component that
// activates first already finds the animator active and enabled, and restarts it before writing.
void Animator::restartIfActivating() {
    if (!restartPending_ || !isActiveAndEnabled())
        return;
    // Cleared before reset so that the later calls of the same activation do not restart again and
    // lose what was written in between.
    restartPending_ = false;
    reset();
}

void Animator::setController(AssetRef<AnimatorController> c) {
    controller = std::move(c);
    warnedNoController_ = false;
    reset();
}

// With no controller in use, this tries one reset. The flag then keeps later writes from retrying
// and warning each time, until setController clears it.
bool Animator::ensure() {
    if (!ctrl_ && !warnedNoController_) {
        reset();
        // reset has already warned if a path was given, so this message covers the animator whose
        // path is empty.
        if (!ctrl_ && !warnedNoController_)
            log::warnf("{}: the animator has no controller", toString());
        warnedNoController_ = true;
    }
    return ctrl_ != nullptr;
}

// Before the first reset ctrl_ is null, so queries read the referenced asset directly and also
// work on an animator that has not been activated.
const AnimatorController* Animator::definition() const {
    return ctrl_ ? ctrl_.get() : controller.get();
}

// ---- parameters ----

const std::vector<AnimatorParameter>& Animator::parameters() const {
    static const std::vector<AnimatorParameter> none;
    const AnimatorController* c = definition();
    return c ? c->parameters : none;
}

int Animator::parameterId(std::string_view name) const {
    const AnimatorController* c = definition();
    return c ? c->findParameter(name) : -1;
}

// Turns a name into an index, or -1 when there is no controller, the name is unknown or the type
// differs. Only getBool asks for triggers to be accepted as bools; write does not, so setBool
// cannot set a trigger.
int Animator::param(std::string_view name, AnimatorParameterType type, bool triggerReadsAsBool) const {
    const AnimatorController* c = definition();
    if (!c)
        return -1;
    int id = c->findParameter(name);
    if (id < 0) {
        if (c->firstTime("param|" + std::string(name)))
            log::warnf("{}: no animator parameter '{}' in {}", toString(), name, c->path);
        return -1;
    }
    auto actual = c->parameters[static_cast<std::size_t>(id)].type;
    bool ok = actual == type || (triggerReadsAsBool && actual == AnimatorParameterType::Trigger);
    if (!ok) {
        if (c->firstTime("type|" + std::string(name)))
            log::warnf("{}: animator parameter '{}' has type {}, not {} ({})", toString(), name,
                       typeName(actual), typeName(type), c->path);
        return -1;
    }
    return id;
}

// The id must come from a successful param call. When values_ has not been filled yet, the
// parameter's default is returned.
float Animator::value(int id) const {
    if (static_cast<std::size_t>(id) < values_.size())
        return values_[static_cast<std::size_t>(id)];
    return definition()->parameters[static_cast<std::size_t>(id)].defaultValue;
}

// The restart has to come before the store, because reset would put the default back over the new
// value. Every type is held as a float: bools and triggers as 1 or 0, and ints exactly only up to
// a magnitude of 16777216.
void Animator::write(std::string_view name, AnimatorParameterType type, float v) {
    restartIfActivating();
    if (!ensure())
        return;
    if (int id = param(name, type, false); id >= 0)
        values_[static_cast<std::size_t>(id)] = v;
}

void Animator::setFloat(std::string_view name, float v) {
    write(name, AnimatorParameterType::Float, v);
}
void Animator::setInteger(std::string_view name, int v) {
    write(name, AnimatorParameterType::Int, static_cast<float>(v));
}
void Animator::setBool(std::string_view name, bool v) {
    write(name, AnimatorParameterType::Bool, v ? 1.0f : 0.0f);
}
void Animator::setTrigger(std::string_view name) {
    write(name, AnimatorParameterType::Trigger, 1.0f);
}
void Animator::resetTrigger(std::string_view name) {
    write(name, AnimatorParameterType::Trigger, 0.0f);
}

float Animator::getFloat(std::string_view name) const {
    int id = param(name, AnimatorParameterType::Float, false);
    return id < 0 ? 0.0f : value(id);
}
int Animator::getInteger(std::string_view name) const {
    int id = param(name, AnimatorParameterType::Int, false);
    return id < 0 ? 0 : static_cast<int>(value(id));
}
bool Animator::getBool(std::string_view name) const {
    int id = param(name, AnimatorParameterType::Bool, true);
    return id >= 0 && value(id) != 0;
}

// ---- queries ----

int Animator::layerCount() const {
    const AnimatorController* c = definition();
    return c ? static_cast<int>(c->layers.size()) : 0;
}

AnimatorStateInfo Animator::stateInfo(int layer, int state, float time) const {
    const AnimatorController* c = definition();
    AnimatorStateInfo info;
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size()) || state < 0)
        return info;
    const AnimatorState& s =
        c->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    // Includes both the state's and the animator's speed: a 1 s clip at state speed 2 and animator
    // speed 1 reports a length of 0.5 s. At rate 0 the plain clip length is reported, which avoids
    // a division by zero.
    float rate = std::abs(s.speed * speed);
    info.name = s.fullName;
    info.shortName = s.name;
    info.tag = s.tag;
    info.length = rate > 0 ? s.clipLength() / rate : s.clipLength();
    // Uses the unscaled clip length because time is a position in the clip, already advanced at
    // the scaled rate.
    info.normalizedTime = time / s.clipLength();
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    // A negative layer becomes a huge unsigned number and fails this test. Before the first reset
    // layers_ is empty, and the code below reports the layer's default state at time 0.
    if (static_cast<std::size_t>(layer) < layers_.size()) {
        const Layer& l = layers_[static_cast<std::size_t>(layer)];
        return stateInfo(layer, l.state, l.time);
    }
    const AnimatorController* c = definition();
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size()))
        return {};
    return stateInfo(layer, c->layers[static_cast<std::size_t>(layer)].defaultState, 0);
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    if (!isInTransition(layer))
        return {};
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    return stateInfo(layer, l.next, l.nextTime);
}

bool Animator::isInTransition(int layer) const {
    return static_cast<std::size_t>(layer) < layers_.size() &&
           layers_[static_cast<std::size_t>(layer)].transition >= 0;
}

AnimatorTransitionInfo Animator::transitionInfo(int layer) const {
    if (!isInTransition(layer))
        return {};
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    const auto& t =
        ctrl_->layers[static_cast<std::size_t>(layer)].transitions[static_cast<std::size_t>(l.transition)];
    return {t.duration, t.duration > 0 ? std::min(1.0f, l.elapsed / t.duration) : 1.0f};
}

// ---- commands ----

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    restartIfActivating();
    if (!ensure())
        return;
    int s = -1;
    // The search stops at the first layer that has the state and stores that layer's index for the
    // code below.
    if (layer < 0) {
        for (int i = 0; i < layerCount() && s < 0; ++i)
            if ((s = ctrl_->findState(i, state)) >= 0)
                layer = i;
    } else {
        s = ctrl_->findState(layer, state);
    }
    if (s < 0) {
        if (ctrl_->firstTime("play|" + std::string(state) + "|" + std::to_string(layer)))
            log::warnf("{}: no state '{}' to play in {}", toString(), state, ctrl_->path);
        return;
    }
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    // During a transition even the current state is entered again, at 0 if no time was given,
    // because enter is what ends the transition.
    if (noTimeGiven(normalizedTime) && l.state == s && l.transition < 0)
        return;
    enter(l, ctrl_->layers[static_cast<std::size_t>(layer)], s,
          noTimeGiven(normalizedTime) ? 0 : normalizedTime);
}

void Animator::playByName(const std::string& state) {
    play(state);
}
void Animator::triggerByName(const std::string& name) {
    setTrigger(name);
}
void Animator::resetTriggerByName(const std::string& name) {
    resetTrigger(name);
}

// ---- the state machine ----

void Animator::enter(Layer& l, const AnimatorLayer& def, int state, float normalizedTime) {
    l.state = state;
    // Converts runs to seconds: 0.5 in a 2 s clip starts at 1 s.
    l.time = normalizedTime * def.states[static_cast<std::size_t>(state)].clipLength();
    l.fresh = true;
    l.transition = l.next = -1;
    recordState(l, def.states[static_cast<std::size_t>(state)].name);
}

void Animator::recordState(Layer& l, const std::string& name) {
    // The history holds at most kHistory names; the oldest is dropped to make room.
    if (l.history.size() == kHistory)
        l.history.erase(l.history.begin());
    l.history.push_back(name);
}

void Animator::update(float dt) {
    if (!ctrl_)
        return;
    auto keep = ctrl_; // events may reset the animator: its clips must outlive this call
    // Scaling here makes the animator's speed affect transition progress too, while a state's own
    // speed affects only that state's time.
    dt *= speed;
    events_.clear();
    for (std::size_t i = 0; i < layers_.size(); ++i)
        advanceLayer(layers_[i], keep->layers[i], dt);
    samplePose(*keep);
    applyPose();
    // Handlers may call play or setController, which change layers_ and channels_, so they run
    // only after the loops over both have ended.
    fireEvents();
}

void Animator::advanceLayer(Layer& l, const AnimatorLayer& def, float dt) {
    const AnimatorState& s = def.states[static_cast<std::size_t>(l.state)];
    float before = l.time;
    bool fresh = l.fresh;
    l.time += dt * s.speed;
    l.fresh = false;
    // Events are gathered before any transition is considered, so a state that is left in this
    // update still delivers those it has just passed.
    collectEvents(s, before, l.time, fresh);
    if (l.transition >= 0) {
        const AnimatorState& n = def.states[static_cast<std::size_t>(l.next)];
        float nextBefore = l.nextTime;
        l.nextTime += dt * n.speed;
        collectEvents(n, nextBefore, l.nextTime, l.nextFresh);
        l.nextFresh = false;
        l.elapsed += dt;
        // The margin absorbs rounding in the summed deltas: with a duration of 0.3, an elapsed
        // time of 0.299995 already finishes the transition instead of costing one more frame.
        if (l.elapsed + kEpsilon >= def.transitions[static_cast<std::size_t>(l.transition)].duration)
            finishTransition(l);
        // Even if the transition has just finished, the new state's own transitions wait for the
        // next update.
        return;
    }
    float len = s.clipLength();
    // Positions are measured in runs of the clip: moving from 1.9 s to 2.1 s in a 2 s clip gives
    // 0.95 and 1.05.
    float prev = before / len, now = l.time / len;
    auto consider = [&](int index) {
        const AnimatorTransition& t = def.transitions[static_cast<std::size_t>(index)];
        // A negative from marks a transition from any state. Without this test, one whose
        // conditions still hold would restart its own target state again and again.
        if (t.from < 0 && t.to == l.state && !t.canTransitionToSelf)
            return false;
        if (!transitionReady(t, s.loop, prev, now, fresh))
            return false;
        startTransition(l, def, index);
        return true;
    };
    // Any-state transitions come before the state's own, and within each list the first ready one
    // wins, so list order is priority.
    for (int index : def.anyState)
        if (consider(index))
            return;
    for (int index : s.transitions)
        if (consider(index))
            return;
}

// All conditions must hold. With no exit time that is enough, and a transition with neither is
// ready at the first check.
bool Animator::transitionReady(const AnimatorTransition& t, bool loop, float prev, float now,
                               bool fresh) const {
    for (auto& c : t.conditions)
        if (!c.holds(values_[static_cast<std::size_t>(c.parameter)]))
            return false;
    if (!t.exitTime)
        return true;
    float e = *t.exitTime;
    // Once a non-looping state has passed the exit time it stays eligible, so a condition that
    // becomes true later can still trigger the transition.
    if (!loop)
        return now + kEpsilon >= e;
    // A looping state offers an exit time below 1 once per run, a later one once.
    float crossing = e < 1 ? std::floor(now + kEpsilon - e) + e : e;
    // With an exit time of 0.75, going from 1.70 to 1.80 gives floor(1.05) + 0.75 = 1.75, which
    // lies between them, so the transition is ready. Going on from 1.80 to 1.90 gives 1.75 again,
    // now behind prev, so it has to wait for 2.75. An exit time of 1.5 is passed only once.
    if (crossing < 0 || crossing > now + kEpsilon)
        return false;
    // The margin stops a crossing that a frame landed on exactly from counting again in the next
    // frame. A freshly entered state has no earlier frame, so a crossing right at its start time
    // counts.
    return crossing > prev + kEpsilon || (fresh && crossing + kEpsilon >= prev);
}

void Animator::startTransition(Layer& l, const AnimatorLayer& def, int index) {
    const AnimatorTransition& t = def.transitions[static_cast<std::size_t>(index)];
    // Only parameters of trigger type are cleared. Layers advance in order, so a later layer
    // already sees the trigger as 0 in the same update.
    if (t.consumeTriggers)
        for (auto& c : t.conditions)
            if (ctrl_->parameters[static_cast<std::size_t>(c.parameter)].type ==
                AnimatorParameterType::Trigger)
                values_[static_cast<std::size_t>(c.parameter)] = 0;
    const AnimatorState& n = def.states[static_cast<std::size_t>(t.to)];
    l.transition = index;
    l.next = t.to;
    // The offset is a fraction of the target clip: 0.25 of a 2 s clip starts it at 0.5 s.
    l.nextTime = t.offset * n.clipLength();
    l.nextFresh = true;
    l.elapsed = 0;
    recordState(l, n.name);
    // A transition without duration switches at once, so the pose of this same update already
    // shows the new state.
    if (t.duration <= 0)
        finishTransition(l);
}

void Animator::finishTransition(Layer& l) {
    l.state = l.next;
    // The target keeps the time it reached while blending in, so its motion goes on without a
    // jump. After an instant switch nextFresh is still true, and events at the start time are
    // collected in the next update.
    l.time = l.nextTime;
    l.fresh = l.nextFresh;
    l.transition = l.next = -1;
}

// ---- dumps ----

void Animator::dumpState(nlohmann::json& out) const {
    // Leaves the output untouched when no controller is in use. Otherwise layers_ and values_ were
    // sized by reset from this same ctrl_, so its indices fit them.
    if (!ctrl_)
        return;
    auto layers = nlohmann::json::array();
    for (int i = 0; i < layerCount(); ++i) {
        AnimatorStateInfo cur = currentStateInfo(i);
        nlohmann::json lj = {{"name", ctrl_->layers[static_cast<std::size_t>(i)].name},
                             {"state", cur.shortName},
                             {"tag", cur.tag},
                             {"normalizedTime", cur.normalizedTime},
                             {"inTransition", isInTransition(i)}};
        if (isInTransition(i)) {
            lj["next"] = nextStateInfo(i).shortName;
            lj["transitionTime"] = transitionInfo(i).normalizedTime;
        }
        lj["history"] = layers_[static_cast<std::size_t>(i)].history;
        layers.push_back(std::move(lj));
    }
    out["layers"] = std::move(layers);
    nlohmann::json params = nlohmann::json::object();
    for (std::size_t i = 0; i < ctrl_->parameters.size(); ++i) {
        const AnimatorParameter& p = ctrl_->parameters[i];
        float v = values_[i];
        if (p.type == AnimatorParameterType::Float)
            params[p.name] = v;
        else if (p.type == AnimatorParameterType::Int)
            params[p.name] = static_cast<int>(v);
        else
            params[p.name] = v != 0;
    }
    out["parameters"] = std::move(params);
}

} // namespace tobbin
