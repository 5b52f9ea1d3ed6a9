/*
 * Reads a scripted list of input events from JSON and replays it into an InputState as game time
 * advances. load reads the file and hands it to parse, which checks the events one by one:
 * parseEvent validates the fields, checkSequence the order of finger phases. These helpers throw a
 * Fault, and parse turns the first one into an error text, so a timeline is accepted whole or not
 * at all. Afterwards apply walks the list with the cursor next_, which relies on the times not
 * decreasing.
 */
#include "engine/input/input_timeline.hpp"

#include "engine/core/json_file.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"

#include <SDL.h>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace tobbin {
namespace {

using Phase = InputEvent::Phase;
using Source = InputEvent::Source;

// Carries a message from the parsing helpers up to parse, which catches it and adds the event's
// index.
struct Fault {
    std::string message;
};

const char* const kFingerPhases = "began, moved, stationary, ended, cancelled";
const char* const kMousePhases = "began, moved, ended";

// Throws both for a name that is not in the table and for one the source may not use: "stationary"
// is fine for a finger but fails for a mouse button, and the message then lists what is allowed.
// Both spellings of "cancelled" give the same phase.
Phase phaseOf(const std::string& name, Source source) {
    static const std::pair<const char*, Phase> names[] = {
        {"began", Phase::Began}, {"moved", Phase::Moved},         {"stationary", Phase::Stationary},
        {"ended", Phase::Ended}, {"cancelled", Phase::Cancelled}, {"canceled", Phase::Cancelled}};
    for (auto& [n, p] : names)
        if (name == n) {
            // Fingers may use the whole table, the mouse began, moved and ended, keys only began
            // and ended.
            bool ok = source == Source::Finger || p == Phase::Began || p == Phase::Ended ||
                      (source == Source::Mouse && p == Phase::Moved);
            if (ok)
                return p;
        }
    const char* allowed = source == Source::Finger  ? kFingerPhases
                          : source == Source::Mouse ? kMousePhases
                                                    : "began, ended";
    throw Fault{"unknown phase '" + name + "' (" + allowed + ")"};
}

float number(const nlohmann::json& e, const char* key) {
    if (!e.contains(key))
        throw Fault{std::string("'") + key + "' is missing"};
    const auto& v = e[key];
    if (!v.is_number())
        throw Fault{std::string("'") + key + "' must be a number"};
    const double d = v.get<double>();
    // Checked while still a double, because converting a value beyond float's range is undefined.
    // 1e39 is refused here.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        throw Fault{std::string("'") + key + "' is out of range"};
    return static_cast<float>(d);
}

InputEvent parseEvent(const nlohmann::json& e, double previousT) {
    if (!e.is_object())
        throw Fault{"an event is a JSON object"};
    // Unknown fields are refused so that a misspelt one fails loudly instead of being ignored.
    static const std::set<std::string> known = {"t", "finger", "mouse", "key", "phase", "x", "y", "wx", "wy"};
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!known.contains(it.key()))
            throw Fault{"unknown field '" + it.key() + "'"};
    InputEvent ev;
    if (!e.contains("t"))
        throw Fault{"'t' (seconds) is missing"};
    ev.t = number(e, "t");
    if (ev.t < 0)
        throw Fault{"'t' must not be negative"};
    // Equal times are allowed: after an event at 0.6 another at 0.6 passes, one at 0.5 does not.
    if (ev.t < previousT)
        throw Fault{"'t' goes back in time (events must be in order)"};
    int sources = static_cast<int>(e.contains("finger")) + e.contains("mouse") + e.contains("key");
    if (sources != 1)
        throw Fault{"needs exactly one of 'finger', 'mouse' or 'key'"};
    if (e.contains("key")) {
        ev.source = Source::Key;
        if (!e["key"].is_string())
            throw Fault{"'key' must be a key name"};
        std::string name = e["key"].get<std::string>();
        ev.id = SDL_GetKeyFromName(name.c_str());
        if (ev.id == SDLK_UNKNOWN)
            throw Fault{"unknown key '" + name + "'"};
        // Without a phase a key event is a tap, which apply turns into a press and a release. Tap
        // cannot be asked for by name.
        ev.phase = Phase::Tap;
        if (e.contains("phase")) {
            if (!e["phase"].is_string())
                throw Fault{"'phase' must be a name"};
            ev.phase = phaseOf(e["phase"].get<std::string>(), Source::Key);
        }
        if (e.contains("x") || e.contains("y") || e.contains("wx") || e.contains("wy"))
            throw Fault{"a key event has no position"};
        return ev;
    }
    ev.source = e.contains("finger") ? Source::Finger : Source::Mouse;
    const auto& id = e.contains("finger") ? e["finger"] : e["mouse"];
    if (!id.is_number_integer())
        throw Fault{"the finger or mouse button must be a whole number"};
    ev.id = id.get<int>();
    if (ev.source == Source::Finger && ev.id < 0)
        throw Fault{"finger ids start at 0"};
    if (ev.source == Source::Mouse && (ev.id < 0 || ev.id > 2))
        throw Fault{"mouse buttons are 0, 1 and 2"};
    if (!e.contains("phase") || !e["phase"].is_string())
        throw Fault{"'phase' is missing"};
    ev.phase = phaseOf(e["phase"].get<std::string>(), ev.source);
    // One half of a pair is enough to select it; number then reports the other half. An event with
    // only "x" fails with "'y' is missing".
    bool screen = e.contains("x") || e.contains("y"), world = e.contains("wx") || e.contains("wy");
    if (screen && world)
        throw Fault{"give either x/y or wx/wy, not both"};
    if (ev.phase == Phase::Stationary && (screen || world))
        throw Fault{"a stationary finger has no new position"};
    if (screen || world) {
        ev.hasPosition = true;
        ev.world = world;
        ev.position =
            world ? glm::vec2(number(e, "wx"), number(e, "wy")) : glm::vec2(number(e, "x"), number(e, "y"));
    } else if (ev.phase == Phase::Began || ev.phase == Phase::Moved) {
        // Ended and cancelled may omit the position; apply then lifts the finger where it is.
        throw Fault{"a '" + e["phase"].get<std::string>() + "' event needs x/y or wx/wy"};
    }
    return ev;
}

// Fingers must go down before they move or lift, and not twice.
void checkSequence(const InputEvent& ev, std::set<int>& down) {
    if (ev.source != Source::Finger)
        return;
    bool held = down.contains(ev.id);
    if (ev.phase == Phase::Began && held)
        throw Fault{"finger " + std::to_string(ev.id) + " is already down"};
    if (ev.phase != Phase::Began && !held)
        throw Fault{"finger " + std::to_string(ev.id) + " is not down"};
    // The set changes only after both checks have passed. Ending or cancelling removes the id, so
    // the same finger may begin again later.
    if (ev.phase == Phase::Began)
        down.insert(ev.id);
    if (ev.phase == Phase::Ended || ev.phase == Phase::Cancelled)
        down.erase(ev.id);
}

} // namespace

std::optional<InputTimeline> InputTimeline::parse(const nlohmann::json& j, std::string& error) {
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
        error = "the timeline is an object with an \"events\" list";
        return std::nullopt;
    }
    InputTimeline tl;
    std::set<int> down;
    const auto& list = j["events"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            // The time to compare with is that of the last accepted event, or 0 for the first.
            InputEvent ev = parseEvent(list[i], tl.events_.empty() ? 0.0 : tl.events_.back().t);
            checkSequence(ev, down);
            tl.events_.push_back(ev);
        } catch (const Fault& f) {
            // Indices count from 0, so a bad third entry is reported as "event 2: ...".
            error = "event " + std::to_string(i) + ": " + f.message;
            return std::nullopt;
        }
    }
    // Fingers still in the down set here are accepted; a timeline need not lift them.
    return tl;
}

std::optional<InputTimeline> InputTimeline::load(const std::filesystem::path& file, std::string& error) {
    auto j = readJsonFile(file);
    if (!j) {
        error = file.string() + ": cannot read the input timeline";
        return std::nullopt;
    }
    auto tl = parse(*j, error);
    if (!tl)
        error = file.string() + ": " + error;
    return tl;
}

// The cursor survives between calls, so an event is handled once. A call may take several: with
// calls at 0.5 and 0.9, events at 0.6 and 0.7 both go in during the second. The small tolerance
// absorbs rounding in the clock, so an event at 0.5 is already due at 0.4999995.
void InputTimeline::apply(double now, InputState& state) {
    for (; next_ < events_.size() && events_[next_].t <= now + 1e-6; ++next_) {
        const InputEvent& ev = events_[next_];
        glm::vec2 pos = ev.position;
        if (ev.hasPosition && ev.world) {
            // World points are placed now rather than at load, since the camera may have moved by
            // then.
            Camera* cam = Camera::main();
            if (!cam) {
                log::warnf("Input timeline: event {}: no main camera to place the world point; event skipped",
                           next_);
                // The loop still advances next_, so a skipped event is not tried again.
                continue;
            }
            pos = glm::vec2(cam->worldToScreenPoint({pos, 0}));
        }
        switch (ev.source) {
        case Source::Finger: {
            // An event without a position uses the finger's current one.
            if (!ev.hasPosition)
                if (const Touch* t = state.touch(ev.id))
                    pos = t->position;
            // Stationary matches no branch and changes nothing.
            if (ev.phase == Phase::Began)
                state.fingerDown(ev.id, pos);
            else if (ev.phase == Phase::Moved)
                state.fingerMove(ev.id, pos);
            else if (ev.phase == Phase::Ended || ev.phase == Phase::Cancelled)
                state.fingerUp(ev.id, pos, ev.phase == Phase::Cancelled);
            break;
        }
        case Source::Mouse:
            // The pointer moves before the button changes, so the click happens at the new
            // position.
            if (ev.hasPosition)
                state.mouseMove(pos);
            if (ev.phase == Phase::Began || ev.phase == Phase::Ended)
                state.mouseButton(ev.id, ev.phase == Phase::Began);
            break;
        case Source::Key:
            // A tap passes both tests and gives press then release; began passes only the first,
            // ended only the second.
            if (ev.phase != Phase::Ended)
                state.key(ev.id, true);
            if (ev.phase != Phase::Began)
                state.key(ev.id, false);
            break;
        }
    }
}

} // namespace tobbin
