/*
 * Builds an animator controller from JSON and answers lookups by name on it. Parsing goes in a
 * fixed order: parameters first, because conditions are resolved to parameter indices, then the
 * layers, each reading all its states before its transitions, because those are resolved to state
 * indices. Clips come from a table shared by all layers, and each of their curves is tied to a
 * controller-wide channel. The finished parts refer to each other by index, so removing or
 * reordering parameters, states, transitions or channels afterwards would break those links.
 */
#include "engine/anim/controller.hpp"

#include "engine/anim/parse.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/resources.hpp"

#include <map>

namespace tobbin {
namespace {

using anim::AssetContext;
using nlohmann::json;

struct TypeName {
    const char* name;
    AnimatorParameterType type;
};
constexpr TypeName kTypes[] = {{"float", AnimatorParameterType::Float},
                               {"int", AnimatorParameterType::Int},
                               {"bool", AnimatorParameterType::Bool},
                               {"trigger", AnimatorParameterType::Trigger}};

void parseParameters(const json& j, AnimatorController& c, AssetContext& ctx) {
    if (!j.is_array())
        return;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.where = "/parameters/" + std::to_string(i);
        const json& p = j[i];
        AnimatorParameter param;
        param.name = anim::value(p, "name", std::string(), ctx);
        std::string type = anim::value(p, "type", std::string(), ctx);
        bool known = false;
        for (auto& t : kTypes)
            if (type == t.name) {
                param.type = t.type;
                known = true;
            }
        if (param.name.empty() || !known) {
            ctx.warn("a parameter needs a name and a type (float, int, bool or trigger): " + p.dump());
            continue;
        }
        // findParameter returns the first match, so a second parameter of the same name could not
        // be reached by name. The first declaration stays.
        if (c.findParameter(param.name) >= 0) {
            ctx.warn("parameter '" + param.name + "' is declared twice");
            continue;
        }
        if (auto d = p.find("default"); d != p.end()) {
            if (d->is_boolean())
                param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
            else if (d->is_number())
                param.defaultValue = d->get<float>();
            else
                ctx.warn("default of '" + param.name + "' must be a number or a flag");
        }
        // Values of every type are kept as floats, so the default is brought into its type's range
        // here: an int default of 2.6 becomes 3, a bool default of 0.5 becomes 1.
        if (param.type == AnimatorParameterType::Int)
            param.defaultValue = std::round(param.defaultValue);
        if (param.type == AnimatorParameterType::Bool || param.type == AnimatorParameterType::Trigger)
            param.defaultValue = param.defaultValue != 0 ? 1.0f : 0.0f;
        c.parameters.push_back(std::move(param));
    }
}

// Resolves the parameter name to an index, then picks the mode from the key present in j and the
// parameter's type. False makes the caller drop the whole transition.
bool parseCondition(const json& j, const AnimatorController& c, AnimatorCondition& out, AssetContext& ctx) {
    std::string name = anim::value(j, "param", std::string(), ctx);
    out.parameter = c.findParameter(name);
    if (out.parameter < 0) {
        ctx.warn("condition on unknown parameter '" + name + "'");
        return false;
    }
    auto type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
    static const std::pair<const char*, ConditionMode> modes[] = {{"greater", ConditionMode::Greater},
                                                                  {"less", ConditionMode::Less},
                                                                  {"equals", ConditionMode::Equals},
                                                                  {"notEqual", ConditionMode::NotEqual}};
    // The first key found in table order wins, so an object with both "greater" and "less" tests
    // only "greater". A range needs two conditions.
    for (auto& [key, mode] : modes)
        if (auto v = j.find(key); v != j.end()) {
            if (!v->is_number() || type == AnimatorParameterType::Bool ||
                type == AnimatorParameterType::Trigger) {
                ctx.warn(std::string("'") + key + "' needs a number and a float or int parameter ('" + name +
                         "')");
                return false;
            }
            out.mode = mode;
            out.threshold = v->get<float>();
            return true;
        }
    if (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int) {
        ctx.warn("condition on '" + name + "' needs greater, less, equals or notEqual");
        return false;
    }
    // Only bools and triggers get this far. They test for a set flag unless "is" is false, and a
    // trigger may not have "is" at all, not even true.
    out.mode = ConditionMode::If;
    if (auto is = j.find("is"); is != j.end()) {
        if (!is->is_boolean() || type == AnimatorParameterType::Trigger) {
            ctx.warn("'is' needs a flag and a bool parameter ('" + name + "')");
            return false;
        }
        if (!is->get<bool>())
            out.mode = ConditionMode::IfNot;
    }
    return true;
}

void parseTransition(const json& j, AnimatorController& c, AnimatorLayer& layer, int layerIndex,
                     AssetContext& ctx) {
    if (!j.is_object()) {
        ctx.warn("a transition must be an object");
        return;
    }
    AnimatorTransition t;
    std::string from = anim::value(j, "from", std::string(), ctx),
                to = anim::value(j, "to", std::string(), ctx);
    // "any" is a reserved word that leaves t.from at -1. A state with that name can still be a
    // source through its full name, such as "Base.any".
    if (from != "any") {
        t.from = c.findState(layerIndex, from);
        if (t.from < 0) {
            ctx.warn("transition from unknown state '" + from + "'");
            return;
        }
    }
    t.to = c.findState(layerIndex, to);
    if (t.to < 0) {
        ctx.warn("transition to unknown state '" + to + "'");
        return;
    }
    if (auto conds = j.find("conditions"); conds != j.end() && conds->is_array())
        for (auto& cj : *conds) {
            AnimatorCondition cond;
            // One bad condition discards the transition; keeping it without that condition would
            // let it fire more readily than the file says.
            if (!parseCondition(cj, c, cond, ctx))
                return;
            t.conditions.push_back(cond);
        }
    // Leaves v at its current value when the key is absent or its value is refused.
    auto number = [&](const char* key, float& v) {
        if (auto it = j.find(key); it != j.end()) {
            if (it->is_number() && it->get<float>() >= 0)
                v = it->get<float>();
            else
                ctx.warn(std::string(key) + " must be a number of at least 0");
        }
    };
    // An explicit null counts as no exit time, the same as leaving the key out.
    if (j.contains("exitTime") && !j["exitTime"].is_null()) {
        float e = 0;
        number("exitTime", e);
        t.exitTime = e;
    }
    number("duration", t.duration);
    number("offset", t.offset);
    t.consumeTriggers = anim::value(j, "consumeTriggers", true, ctx);
    t.canTransitionToSelf = anim::value(j, "canTransitionToSelf", false, ctx);
    // With neither of the two, nothing would decide when to take the transition.
    if (t.conditions.empty() && !t.exitTime) {
        ctx.warn("transition " + from + " -> " + to + " has neither conditions nor an exit time");
        return;
    }
    // The index is taken before the push, so it is the slot t will occupy. It is filed under the
    // source state or in anyState, and both lists keep the order of the file.
    int index = static_cast<int>(layer.transitions.size());
    if (t.from < 0)
        layer.anyState.push_back(index);
    else
        layer.states[static_cast<std::size_t>(t.from)].transitions.push_back(index);
    layer.transitions.push_back(std::move(t));
}

// Resolves clip names during one parse, each name at most once, so states naming the same clip
// share one object. It keeps a pointer into the root JSON and must not outlive it.
class ClipTable {
public:
    ClipTable(const json& root, const std::string& file) : file_(file) {
        if (auto it = root.find("clips"); it != root.end() && it->is_object())
            clips_ = &*it;
    }
    std::shared_ptr<const AnimationClip> find(const std::string& name, AssetContext& ctx) {
        if (auto it = parsed_.find(name); it != parsed_.end())
            return it->second;
        std::shared_ptr<const AnimationClip> clip;
        // An entry of "clips" wins over a file, even when its name ends in ".json". Other names
        // with that ending are loaded as assets.
        if (clips_ && clips_->contains(name))
            clip = AnimationClip::parse((*clips_)[name], name, file_, "/clips/" + name);
        else if (name.ends_with(".json"))
            clip = AssetRef<AnimationClip>(name).shared();
        if (!clip)
            ctx.warn("missing clip '" + name + "'");
        // A failed lookup is stored as null too, so a missing clip is warned about once and not
        // again for each state that names it.
        parsed_[name] = clip;
        return clip;
    }

private:
    std::string file_;
    const json* clips_ = nullptr;
    std::map<std::string, std::shared_ptr<const AnimationClip>> parsed_;
};

// Returns the index of the channel for the curve's path and property, adding it if it is new. The
// axis plays no part: curves on "position.x" and "position.y" of one child share a channel and
// differ by mask. Indices are 16 bits wide, which limits a controller to 65536 channels.
std::uint16_t channelFor(AnimatorController& c, const AnimationCurve& curve) {
    for (std::size_t i = 0; i < c.channels.size(); ++i)
        if (c.channels[i].property == curve.property && c.channels[i].path == curve.path)
            return static_cast<std::uint16_t>(i);
    c.channels.push_back({curve.path, curve.property});
    return static_cast<std::uint16_t>(c.channels.size() - 1);
}

void parseLayer(const json& j, std::size_t jsonIndex, AnimatorController& c, ClipTable& clips,
                AssetContext& ctx) {
    // Warnings use the layer's place in the file, while index is its place in c.layers. They
    // differ once a layer has been dropped: if the first has no states, the second reports
    // "/layers/1" but gets index 0.
    std::string at = "/layers/" + std::to_string(jsonIndex);
    ctx.where = at;
    int index = static_cast<int>(c.layers.size());
    AnimatorLayer layer;
    layer.name = anim::value(j, "name",
                             index == 0 ? std::string("Base Layer") : "Layer " + std::to_string(index), ctx);
    // The layer is added before its states are read because findState searches c.layers. The
    // reference l stays valid as long as no layer is added or removed.
    c.layers.push_back(std::move(layer));
    AnimatorLayer& l = c.layers.back();
    static const json none = json::array();
    const json& states = j.is_object() && j.contains("states") ? j["states"] : none;
    for (std::size_t i = 0; states.is_array() && i < states.size(); ++i) {
        ctx.where = at + "/states/" + std::to_string(i);
        const json& s = states[i];
        AnimatorState st;
        st.name = anim::value(s, "name", std::string(), ctx);
        if (st.name.empty() || c.findState(index, st.name) >= 0) {
            ctx.warn("a state needs a name of its own: " + s.dump());
            continue;
        }
        st.fullName = l.name + "." + st.name;
        st.tag = anim::value(s, "tag", std::string(), ctx);
        st.speed = anim::value(s, "speed", 1.0f, ctx);
        st.loop = anim::value(s, "loop", true, ctx);
        if (auto clip = s.find("clip"); clip != s.end() && clip->is_string()) {
            // A missing clip leaves st.clip null and the state is still added, so transitions to
            // it keep working.
            st.clip = clips.find(clip->get<std::string>(), ctx);
            // One channel is pushed per curve in the clip's order, so curveChannels[i] belongs to
            // curves[i].
            if (st.clip)
                for (auto& curve : st.clip->curves)
                    st.curveChannels.push_back(channelFor(c, curve));
        }
        l.states.push_back(std::move(st));
    }
    ctx.where = at;
    if (l.states.empty()) {
        ctx.warn("layer '" + l.name + "' has no states");
        // This ends the life of l, so the function has to return without touching it again. The
        // next layer then takes over the same index.
        c.layers.pop_back();
        return;
    }
    if (auto d = j.find("default"); d != j.end()) {
        int s = d->is_string() ? c.findState(index, d->get<std::string>()) : -1;
        if (s < 0)
            ctx.warn("unknown default state " + d->dump() + "; the first state is the default");
        // An unknown default gives -1, which becomes 0; that state exists because empty layers
        // were dropped above.
        l.defaultState = std::max(s, 0);
    }
    const json& transitions = j.contains("transitions") ? j["transitions"] : none;
    // All states are known by now, so a transition may name states in any order.
    for (std::size_t i = 0; transitions.is_array() && i < transitions.size(); ++i) {
        ctx.where = at + "/transitions/" + std::to_string(i);
        parseTransition(transitions[i], c, l, index, ctx);
    }
}

} // namespace

// Flags and numbers alike arrive as floats. Greater and Less are strict: with a threshold of 1, a
// value of 1 meets neither.
bool AnimatorCondition::holds(float value) const {
    switch (mode) {
    case ConditionMode::If:
        return value != 0;
    case ConditionMode::IfNot:
        return value == 0;
    case ConditionMode::Greater:
        return value > threshold;
    case ConditionMode::Less:
        return value < threshold;
    case ConditionMode::Equals:
        return value == threshold;
    case ConditionMode::NotEqual:
        return value != threshold;
    }
    return false;
}

float AnimatorState::clipLength() const {
    if (!clip)
        return 1.0f;
    // A clip whose only key is at time 0 has length 0. The floor of a sixtieth of a second keeps
    // the result above zero, so it can be used as a divisor.
    return std::max(clip->length, 1.0f / 60.0f);
}

int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::findState(int layer, std::string_view name) const {
    // A layer index out of range gives -1, the same result as an unknown name.
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return -1;
    auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name || states[i].fullName == name)
            return static_cast<int>(i);
    return -1;
}

// Records the key in the mutable set, which is why a const method can do this. The set belongs to
// the controller, so all users of a shared controller together get one true per key.
bool AnimatorController::firstTime(std::string_view key) const {
    if (warned_.find(key) != warned_.end())
        return false;
    warned_.emplace(key);
    return true;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const nlohmann::json& j,
                                                              const std::string& file) {
    auto c = std::make_shared<AnimatorController>();
    c->path = file;
    AssetContext ctx(file, "");
    if (!j.is_object()) {
        ctx.warn("a controller must be a JSON object");
        return nullptr;
    }
    if (auto p = j.find("parameters"); p != j.end())
        parseParameters(*p, *c, ctx);
    // Created once, outside the loop, so that layers share parsed clips as well.
    ClipTable clips(j, file);
    if (auto layers = j.find("layers"); layers != j.end() && layers->is_array())
        for (std::size_t i = 0; i < layers->size(); ++i)
            parseLayer((*layers)[i], i, *c, clips, ctx);
    // Layers without states have been removed by now, so a controller that is returned has at
    // least one layer, and each layer has at least one state.
    if (c->layers.empty()) {
        ctx.where = "";
        ctx.warn("the controller has no layer with states");
        return nullptr;
    }
    return c;
}

// Null also comes back for a readable file when parse finds no usable layer in it.
std::shared_ptr<AnimatorController> AnimatorController::loadAsset(const std::string& path) {
    auto j = readJsonFile(Engine::current().resources().fullPath(path));
    if (!j)
        return nullptr;
    return parse(*j, path);
}

} // namespace tobbin
