/*
 * Turns JSON clip descriptions into keyed curves and timed events, and samples the curves at a
 * given time. AnimationClip::parse passes each curve to parseCurve, which resolves the property
 * first because the way a key is read depends on it, then appends to parallel time and value
 * arrays. A curve or event that fails a check is dropped with a warning while the rest of the clip
 * is kept. Sampling relies on what parsing has checked: at least one key, and keys in time order.
 */
#include "engine/anim/clip.hpp"

#include "engine/anim/parse.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>

namespace tobbin {
namespace {

struct PropertyName {
    const char* name;
    AnimProperty property;
};
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation},
    {"scale", AnimProperty::Scale},       {"active", AnimProperty::Active},
    {"sprite", AnimProperty::Sprite},     {"color", AnimProperty::Color}};

// "position" → all axes; "position.y" → one; false for unknown names.
bool parseProperty(const std::string& text, AnimationCurve& c, int& axis) {
    std::string base = text;
    axis = -1;
    if (auto dot = text.find('.'); dot != std::string::npos) {
        base = text.substr(0, dot);
        std::string suffix = text.substr(dot + 1);
        // Both strings use the same positions, so "color.g" and "position.y" both give axis 1, the
        // index into the key's vec4.
        static const std::string axes = "xyzw", channels = "rgba";
        if (suffix.size() != 1)
            return false;
        auto a = (base == "color" ? channels : axes).find(suffix[0]);
        // "w" is found at index 3 but refused, as only colors have a fourth component: "color.a"
        // passes with 3, "rotation.w" fails.
        if (a == std::string::npos || (base != "color" && a > 2))
            return false;
        axis = static_cast<int>(a);
    }
    for (auto& p : kProperties)
        if (base == p.name) {
            c.property = p.property;
            // Flags and sprites have no components, so "active.x" matches a known name and still
            // fails.
            bool vector = p.property != AnimProperty::Active && p.property != AnimProperty::Sprite;
            return axis < 0 || vector;
        }
    return false;
}

// Reads one key value into v; sets the component mask the key writes.
bool parseKeyValue(AnimationCurve& c, int axis, const nlohmann::json& j, glm::vec4& v, std::uint8_t& mask,
                   anim::AssetContext& ctx) {
    switch (c.property) {
    case AnimProperty::Active:
        if (!j.is_boolean() && !j.is_number())
            return false;
        v.x = (j.is_boolean() ? j.get<bool>() : j.get<double>() != 0) ? 1.0f : 0.0f;
        mask = 1;
        return true;
    case AnimProperty::Sprite:
        if (!j.is_string())
            return false;
        // A vec4 cannot carry text, so the path goes into the curve's sprites and x holds its
        // index. Repeated paths are appended again, which keeps that index equal to the key's own:
        // the third key gets x = 2.
        c.sprites.push_back(j.get<std::string>());
        v.x = static_cast<float>(c.sprites.size() - 1);
        mask = 1;
        return true;
    case AnimProperty::Color:
        if (axis < 0) {
            Color col;
            if (!(j.is_array() && (j.size() == 3 || j.size() == 4)) && !j.is_string())
                return false;
            Codec<Color>::load(col, j, ctx);
            v = {col.r, col.g, col.b, col.a};
            // A three-number color leaves alpha out of the mask (0x7); four numbers or a string
            // claim all four components (0xF).
            mask = j.is_array() && j.size() == 3 ? 0x7 : 0xF;
            return true;
        }
        break;
    default:
        // An array sets as many leading components as it has numbers: [1, 2] gives mask 0x3, with
        // z left at 0 and unclaimed.
        if (axis < 0 && j.is_array() && j.size() >= 2 && j.size() <= 3) {
            mask = 0;
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number())
                    return false;
                v[static_cast<int>(i)] = j[i].get<float>();
                mask |= static_cast<std::uint8_t>(1u << i);
            }
            return true;
        }
        if (axis < 0 && j.is_number()) {
            float f = j.get<float>();
            // A bare number without an axis has a meaning for rotation and scale only; for
            // position it would not say which axis, so the key is refused. Scale fills w as well,
            // but mask 0x7 leaves it out.
            if (c.property == AnimProperty::Rotation) {
                v.z = f;
                mask = 0x4;
            } else if (c.property == AnimProperty::Scale) {
                v = glm::vec4(f);
                mask = 0x7;
            } else {
                return false;
            }
            return true;
        }
        break;
    }
    // Single-axis keys of colors and vectors both end up here. For "position.y" the axis is 1, so
    // v.y is written and the mask is 1 << 1 = 2.
    if (axis >= 0 && j.is_number()) {
        v[axis] = j.get<float>();
        mask = static_cast<std::uint8_t>(1u << axis);
        return true;
    }
    return false;
}

// On false, c may be partly filled, so the caller has to discard it.
bool parseCurve(const nlohmann::json& j, AnimationCurve& c, anim::AssetContext& ctx) {
    if (!j.is_object()) {
        ctx.warn("a curve must be an object");
        return false;
    }
    c.path = anim::value(j, "path", std::string(), ctx);
    std::string prop = anim::value(j, "property", std::string(), ctx);
    int axis = -1;
    if (!parseProperty(prop, c, axis)) {
        ctx.warn("unknown animated property '" + prop + "'");
        return false;
    }
    // Flags and sprites are forced to step because values between their keys mean nothing: halfway
    // between sprite indices 0 and 2 lies 1, an unrelated image.
    c.step = c.property == AnimProperty::Active || c.property == AnimProperty::Sprite ||
             anim::value(j, "interpolation", std::string("linear"), ctx) == "step";
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        ctx.warn("curve '" + prop + "' has no keys");
        return false;
    }
    for (auto& k : *keys) {
        glm::vec4 v(0);
        std::uint8_t mask = 0;
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() ||
            !parseKeyValue(c, axis, k[1], v, mask, ctx)) {
            ctx.warn("bad key " + k.dump() + " for '" + prop + "'");
            return false;
        }
        // The curve stores one mask for all its keys, so a two-number key cannot follow a
        // three-number one; the first key decides. Equal times are accepted and make the value
        // jump at that moment.
        if (!c.times.empty() && (mask != c.mask || k[0].get<float>() < c.times.back())) {
            ctx.warn("keys of '" + prop + "' must share one shape and be in time order");
            return false;
        }
        c.mask = mask;
        c.times.push_back(k[0].get<float>());
        c.values.push_back(v);
    }
    return true;
}

bool parseEvent(const nlohmann::json& j, AnimationEvent& e, anim::AssetContext& ctx) {
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number() || !j.contains("op") ||
        !j["op"].is_string()) {
        ctx.warn("an event needs a time and an op: " + j.dump());
        return false;
    }
    e.time = j["time"].get<float>();
    e.op = j["op"].get<std::string>();
    // The argument is optional; without it e.arg keeps its default value.
    if (auto a = j.find("arg"); a != j.end()) {
        if (a->is_object() || a->is_array()) {
            ctx.warn("event '" + e.op + "': an argument is a number, a flag or a text");
            return false;
        }
        Codec<Value>::load(e.arg, *a, ctx);
    }
    return true;
}

} // namespace

std::size_t AnimationCurve::keyAt(float t) const {
    // upper_bound finds the first key later than t, and the key before it is the answer. With
    // times 0, 0.5 and 1, t = 0.7 finds index 2 and returns 1. Among keys of equal time the last
    // one wins.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<std::size_t>(it - times.begin()) - 1;
}

glm::vec4 AnimationCurve::sample(float t) const {
    std::size_t k = keyAt(t);
    // Holds the key's value for step curves, after the last key and before the first. values[k] is
    // read unchecked, so the curve must have at least one key.
    if (step || k + 1 >= times.size() || t <= times[k])
        return values[k];
    float span = times[k + 1] - times[k];
    // With keys [0, 0] and [0.5, 0.3], t = 0.25 gives u = 0.5 and a result of 0.15.
    float u = span > 0 ? (t - times[k]) / span : 1.0f;
    return glm::mix(values[k], values[k + 1], u);
}

std::shared_ptr<AnimationClip> AnimationClip::parse(const nlohmann::json& j, std::string name,
                                                    const std::string& file, const std::string& where) {
    anim::AssetContext ctx(file, where);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    if (!j.is_object()) {
        ctx.warn("a clip must be an object");
        // The result here is an empty clip of length 0, not null.
        return clip;
    }
    float last = 0;
    if (auto curves = j.find("curves"); curves != j.end() && curves->is_array())
        for (std::size_t i = 0; i < curves->size(); ++i) {
            // Moves the reported place along with the loop, so a warning names the element by its
            // index in the file, even after earlier ones were dropped.
            ctx.where = where + "/curves/" + std::to_string(i);
            AnimationCurve c;
            if (!parseCurve((*curves)[i], c, ctx))
                continue;
            // parseCurve refuses curves without keys, so back() exists. It must be read before the
            // curve is moved away.
            last = std::max(last, c.times.back());
            clip->curves.push_back(std::move(c));
        }
    if (auto events = j.find("events"); events != j.end() && events->is_array())
        for (std::size_t i = 0; i < events->size(); ++i) {
            ctx.where = where + "/events/" + std::to_string(i);
            AnimationEvent e;
            if (!parseEvent((*events)[i], e, ctx))
                continue;
            last = std::max(last, e.time);
            clip->events.push_back(std::move(e));
        }
    // Events may be listed in any order in the file. The stable sort keeps file order for events
    // at the same time.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    ctx.where = where;
    // Without a valid "length", the clip ends at its latest key or event: keys up to 0.8 and an
    // event at 1.2 give 1.2. A given length wins even when it is shorter than that.
    clip->length = last;
    if (auto len = j.find("length"); len != j.end()) {
        if (len->is_number() && len->get<float>() > 0)
            clip->length = len->get<float>();
        else
            ctx.warn("length must be a positive number of seconds");
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::loadAsset(const std::string& path) {
    auto j = readJsonFile(Engine::current().resources().fullPath(path));
    if (!j)
        return nullptr;
    // The path doubles as the clip's name and as the file named in warnings.
    return parse(*j, path, path, "");
}

} // namespace tobbin
