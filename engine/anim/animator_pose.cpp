// The animator's pose: sampling the clips of the current (and next) states into channels, writing them to
// the animated objects, and calling clip events.

#include "engine/anim/animator.hpp"
#include "engine/anim/parse.hpp"
#include "engine/core/log.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <glm/gtc/quaternion.hpp>

namespace tobbin {
namespace {

const char* propertyName(AnimProperty p) {
    switch (p) {
    case AnimProperty::Position:
        return "position";
    case AnimProperty::Rotation:
        return "rotation";
    case AnimProperty::Scale:
        return "scale";
    case AnimProperty::Active:
        return "active";
    case AnimProperty::Sprite:
        return "sprite";
    case AnimProperty::Color:
        return "color";
    }
    return "?";
}

// These values have no in-between, so sample switches them halfway through a transition instead of
// mixing them.
bool discrete(AnimProperty p) {
    return p == AnimProperty::Active || p == AnimProperty::Sprite;
}

// Replaces only the components whose mask bit is set: with mask 2, current (1, 2, 3) and v (9, 8,
// 7) give (1, 8, 3).
glm::vec3 merged(glm::vec3 current, const glm::vec4& v, std::uint8_t mask) {
    for (int k = 0; k < 3; ++k)
        if (mask & (1u << k))
            current[k] = v[k];
    return current;
}

} // namespace

// Adds the events passed between two clip times to events_. Time that runs backwards collects
// none.
void Animator::collectEvents(const AnimatorState& s, float from, float to, bool fresh) {
    if (!s.clip || s.clip->events.empty() || to < from)
        return;
    // The start is excluded and the end included, so an event exactly on a frame boundary is
    // collected by one frame, not two. A fresh state includes its start, or an event at time 0
    // would be lost.
    auto due = [&](float at) { return (at > from || (fresh && at >= from)) && at <= to; };
    if (!s.loop) {
        for (auto& e : s.clip->events)
            if (due(e.time))
                events_.push_back(&e);
        return;
    }
    float len = s.clipLength();
    // Walks each run touched: in a 1 s clip with an event at 0.2, going from 0.9 to 2.3 covers
    // runs 0 to 2 and collects the event at 1.2 and 2.2. A very long step is limited to nine runs.
    float first = std::floor(from / len), last = std::min(std::floor(to / len), first + 8);
    for (float run = first; run <= last; ++run)
        for (auto& e : s.clip->events)
            if (due(run * len + e.time))
                events_.push_back(&e);
}

void Animator::fireEvents() {
    if (events_.empty())
        return;
    // Moving the list out lets a handler call update on this animator without changing the list
    // being walked.
    auto pending = std::move(events_);
    events_.clear();
    Ref<Animator> self(this);
    auto keep = ctrl_;
    for (const AnimationEvent* e : pending) {
        // An earlier handler may have destroyed the animator or deactivated its object; the
        // remaining events are then dropped.
        if (!self || !gameObject().activeInHierarchy())
            return;
        bool handled = false;
        for (auto& c : gameObject().components())
            if (c->type().findOp(e->op))
                handled = true;
        if (!handled) {
            if (keep->firstTime("event|" + e->op))
                log::warnf("{}: no component handles the animation event '{}' ({})", toString(), e->op,
                           keep->path);
            continue;
        }
        gameObject().sendMessage(e->op, e->arg);
    }
}

void Animator::samplePose(const AnimatorController& c) {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // Cleared for each layer so that blending happens only between the two states of one
        // layer. Values and masks carry over, so a later layer overwrites the components it
        // animates and leaves the others to earlier layers.
        for (auto& ch : channels_)
            ch.layerMask = 0;
        const Layer& l = layers_[i];
        const AnimatorLayer& def = c.layers[i];
        sample(def.states[static_cast<std::size_t>(l.state)], l.time, 1, true);
        if (l.transition >= 0) {
            float duration = def.transitions[static_cast<std::size_t>(l.transition)].duration;
            float w = duration > 0 ? std::min(1.0f, l.elapsed / duration) : 1.0f;
            sample(def.states[static_cast<std::size_t>(l.next)], l.nextTime, w, false);
        }
    }
}

void Animator::sample(const AnimatorState& s, float time, float weight, bool first) {
    if (!s.clip)
        return;
    const AnimationClip& clip = *s.clip;
    // A looping time wraps, so 5.5 s in a 2 s clip samples at 1.5 s; a state that does not loop
    // holds its last pose.
    float t = s.loop ? std::fmod(time, s.clipLength()) : std::min(time, clip.length);
    // fmod keeps the sign, so a looping state played backwards to -0.5 s in a 2 s clip is moved to
    // 1.5 s.
    if (t < 0)
        t += s.clipLength();
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& curve = clip.curves[i];
        Channel& ch = channels_[s.curveChannels[i]];
        glm::vec4 v = curve.sample(t);
        bool isDiscrete = discrete(curve.property);
        for (int k = 0; k < 4; ++k) {
            auto bit = static_cast<std::uint8_t>(1u << k);
            if (!(curve.mask & bit))
                continue;
            // Only components the current state also wrote are blended: 10 and 20 at weight 0.25
            // give 12.5. One that only the next state animates takes its full value from the start
            // of the transition.
            bool blend = !first && (ch.layerMask & bit);
            if (!blend)
                ch.value[k] = v[k];
            else if (!isDiscrete)
                ch.value[k] = glm::mix(ch.value[k], v[k], weight);
            else if (weight < 0.5f)
                continue;
            else
                ch.value[k] = v[k];
            // The key is an index into this curve's own sprite list, so curve and key must change
            // together.
            if (curve.property == AnimProperty::Sprite) {
                ch.spriteCurve = &curve;
                ch.spriteKey = static_cast<std::size_t>(v.x);
            }
            ch.mask |= bit;
            if (first)
                ch.layerMask |= bit;
        }
    }
}

Animator::Channel& Animator::bound(std::size_t index) {
    Channel& ch = channels_[index];
    if (ch.bound)
        return ch;
    // Set before the lookup so that a missing object or field is searched for once, not every
    // frame. The result, found or not, holds until reset rebuilds the channels.
    ch.bound = true;
    const AnimatorChannel& def = ctrl_->channels[index];
    Transform* t = def.path.empty() ? &transform() : transform().find(def.path);
    ch.target = t ? &t->gameObject() : nullptr;
    const char* field = def.property == AnimProperty::Sprite  ? "sprite"
                        : def.property == AnimProperty::Color ? "color"
                                                              : nullptr;
    // The first component with a field of that name is taken, whatever its type. A sprite renderer
    // is remembered separately so that applyPose can write to it without going through JSON.
    if (t && field)
        for (auto& c : t->gameObject().components())
            if (const FieldBase* f = c->type().findField(field)) {
                ch.component = c.get();
                ch.spriteRenderer = dynamic_cast<SpriteRenderer*>(c.get());
                ch.field = f;
                break;
            }
    if ((!t || (field && !ch.field)) &&
        ctrl_->firstTime("bind|" + def.path + "|" + propertyName(def.property)))
        log::warnf("{}: {} for the animated property '{}' of '{}' ({})", toString(),
                   t ? "no component with that field" : "no child object", propertyName(def.property),
                   def.path.empty() ? std::string("(self)") : def.path, ctrl_->path);
    return ch;
}

void Animator::applyPose() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // A channel no state wrote in this evaluation leaves its object alone, so the last applied
        // value stays.
        if (!channels_[i].mask)
            continue;
        Channel& ch = bound(i);
        std::uint8_t mask = ch.mask;
        // Cleared here so that the next evaluation starts with no components marked.
        ch.mask = 0;
        GameObject* g = ch.target.get();
        if (!g)
            continue;
        Transform& t = g->transform();
        switch (ctrl_->channels[i].property) {
        case AnimProperty::Position:
            t.setLocalPosition(merged(t.localPosition(), ch.value, mask));
            break;
        case AnimProperty::Rotation: {
            // When all three angles are animated they are used directly. Otherwise the missing
            // ones are read back from the current rotation. Angles are in degrees until the
            // conversion below.
            glm::vec3 euler =
                mask == 0x7 ? glm::vec3(ch.value) : merged(t.localEulerAngles(), ch.value, mask);
            t.setLocalRotation(glm::quat(glm::radians(euler)));
            break;
        }
        case AnimProperty::Scale:
            t.setLocalScale(merged(t.localScale(), ch.value, mask));
            break;
        case AnimProperty::Active:
            g->setActive(ch.value.x >= 0.5f);
            break;
        case AnimProperty::Sprite: {
            const std::string* sprite = &ch.spriteCurve->sprites[ch.spriteKey];
            Component* c = ch.component.get();
            // Compares addresses, not text, so the sprite is written only when the key changes. A
            // sprite set by other code in the meantime stays until then.
            if (!c || sprite == ch.lastSprite)
                break;
            ch.lastSprite = sprite;
            if (SpriteRenderer* sr = ch.spriteRenderer.get()) {
                sr->sprite = AssetRef<Sprite>(*sprite);
                break;
            }
            anim::AssetContext ctx(ctrl_->path, g->path());
            ch.field->load(c, nlohmann::json(*sprite), ctx);
            break;
        }
        case AnimProperty::Color: {
            if (SpriteRenderer* sr = ch.spriteRenderer.get()) {
                float* rgba[4] = {&sr->color.r, &sr->color.g, &sr->color.b, &sr->color.a};
                for (std::size_t k = 0; k < 4; ++k)
                    if (mask & (1u << k))
                        *rgba[k] = ch.value[static_cast<int>(k)];
                break;
            }
            Component* c = ch.component.get();
            if (!c)
                break;
            // Other components go through their reflected field: the colour is saved, the animated
            // elements are replaced and the whole is loaded back, which keeps the rest. A field
            // that does not save as four elements is left alone.
            nlohmann::json colour = ch.field->save(c);
            if (!colour.is_array() || colour.size() != 4)
                break;
            for (std::size_t k = 0; k < 4; ++k)
                if (mask & (1u << k))
                    colour[k] = ch.value[static_cast<int>(k)];
            anim::AssetContext ctx(ctrl_->path, g->path());
            ch.field->load(c, colour, ctx);
            break;
        }
        }
    }
}

} // namespace tobbin
