/*
 * Turns a JSON recipe into a mono clip by adding up notes, with shaped loudness, gliding pitch and
 * several partials. synthesize() reads and checks the whole recipe at once, so faults are reported
 * at load time and the length is known. The mixing itself sits in a function given to the clip,
 * which calls render() for the notes one after another and then scales the sum to 16 bits. Reading
 * code throws Fault with a place in the recipe, and synthesize() turns it into a warning and a
 * silent clip.
 */
#include "engine/audio/synth.hpp"

#include "engine/core/json_file.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>

namespace tobbin {
namespace {

using nlohmann::json;

constexpr float kMaxSeconds = 30;

// Carries the place in the recipe, such as /notes/2, beside the message.
struct Fault : std::runtime_error {
    Fault(std::string at, const std::string& what) : std::runtime_error(what), where(std::move(at)) {}
    std::string where;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times are in seconds. The attack and decay fall within the duration, while the release comes
// after it. A `to` of 0 means no glide; partials are pairs of a frequency ratio and a level.
struct Note {
    float start = 0, duration = 0.1f;
    Wave wave = Wave::Sine;
    float freq = 440, to = 0;
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f, volume = 1;
    float vibratoRate = 0, vibratoDepth = 0;
    std::vector<std::pair<float, float>> partials{{1.0f, 1.0f}};
    std::uint32_t seed = 1;
};

// "A4" = 440 Hz; letters C D E F G A B, then # or b, then the octave.
float noteFrequency(const std::string& s, const std::string& at) {
    // Semitones are counted from C, where an octave begins, though the table starts at A.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    std::size_t i = 0;
    if (s.empty() || s[0] < 'A' || s[0] > 'G')
        throw Fault(at, "unknown note '" + s + "'");
    int semi = semis[s[0] - 'A'];
    ++i;
    if (i < s.size() && (s[i] == '#' || s[i] == 'b'))
        semi += s[i++] == '#' ? 1 : -1;
    // One or two characters must remain for the octave, and the loop below accepts digits alone.
    if (i >= s.size() || i + 2 < s.size())
        throw Fault(at, "unknown note '" + s + "'");
    int octave = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            throw Fault(at, "unknown note '" + s + "'");
        octave = octave * 10 + (s[i] - '0');
    }
    // C5 gives 0 - 9 + 12 = 3 semitones above A4, about 523.25 Hz. Cb4 gives -10, the same as B3.
    int fromA4 = semi - 9 + (octave - 4) * 12;
    return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

float number(const json& j, const char* key, float def, float lo, float hi, const std::string& at) {
    auto it = j.find(key);
    if (it == j.end())
        return def;
    if (!it->is_number())
        throw Fault(at, std::string("'") + key + "' must be a number");
    const double v = it->get<double>();
    // Written as a negated range test so that NaN is refused too.
    if (!(v >= lo && v <= hi))
        throw Fault(at, std::string("'") + key + "' must be between " + std::to_string(lo) + " and " +
                            std::to_string(hi));
    return static_cast<float>(v);
}

float frequency(const json& j, const char* key, float def, const std::string& at) {
    auto it = j.find(key);
    // Text is read as a note name; anything else must be a number of hertz from 0 to 20000.
    if (it != j.end() && it->is_string())
        return noteFrequency(it->get<std::string>(), at);
    return number(j, key, def, 0, 20000, at);
}

// Keys that are absent leave the note's present values alone, which lets a melody set its own
// default duration before calling this.
void readNote(const json& j, Note& n, const std::string& at) {
    if (!j.is_object())
        throw Fault(at, "a note must be an object");
    static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                                         {"square", Wave::Square},
                                                         {"triangle", Wave::Triangle},
                                                         {"saw", Wave::Saw},
                                                         {"noise", Wave::Noise}};
    if (auto w = j.find("wave"); w != j.end()) {
        auto found = std::find_if(std::begin(waves), std::end(waves), [&](auto& p) {
            // A wave that is not text matches nothing, and so ends in the fault below.
            return w->is_string() && w->get<std::string>() == p.first;
        });
        if (found == std::end(waves))
            throw Fault(at, "unknown wave " + w->dump());
        n.wave = found->second;
    }
    n.start = number(j, "start", n.start, 0, kMaxSeconds, at);
    n.duration = number(j, "duration", n.duration, 0, kMaxSeconds, at);
    n.freq = frequency(j, "freq", n.freq, at);
    n.to = frequency(j, "to", n.to, at);
    n.attack = number(j, "attack", n.attack, 0, kMaxSeconds, at);
    n.decay = number(j, "decay", n.decay, 0, kMaxSeconds, at);
    n.sustain = number(j, "sustain", n.sustain, 0, 1, at);
    n.release = number(j, "release", n.release, 0, kMaxSeconds, at);
    n.volume = number(j, "volume", n.volume, 0, 4, at);
    // The seed starts at 1 because the noise generator would stay at 0 for ever from 0. It passes
    // through a float, so large seeds are rounded: 16777217 becomes 16777216.
    n.seed = static_cast<std::uint32_t>(number(j, "seed", static_cast<float>(n.seed), 1, 1e9f, at));
    if (auto v = j.find("vibrato"); v != j.end()) {
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            throw Fault(at, "vibrato is [rate, depth]");
        n.vibratoRate = (*v)[0].get<float>();
        n.vibratoDepth = (*v)[1].get<float>();
    }
    if (auto p = j.find("partials"); p != j.end()) {
        if (!p->is_array() || p->empty())
            throw Fault(at, "partials is a list of [ratio, level]");
        n.partials.clear();
        for (auto& e : *p) {
            if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number())
                throw Fault(at, "partials is a list of [ratio, level]");
            n.partials.emplace_back(e[0].get<float>(), e[1].get<float>());
        }
    }
}

// A recipe may hold both a list and a melody; their notes then sound together.
std::vector<Note> readNotes(const json& recipe) {
    std::vector<Note> notes;
    if (auto list = recipe.find("notes"); list != recipe.end()) {
        if (!list->is_array())
            throw Fault("/notes", "notes must be a list");
        for (std::size_t i = 0; i < list->size(); ++i) {
            Note n;
            readNote((*list)[i], n, "/notes/" + std::to_string(i));
            notes.push_back(n);
        }
    }
    if (auto m = recipe.find("melody"); m != recipe.end()) {
        if (!m->is_object() || !m->contains("notes") || !(*m)["notes"].is_string())
            throw Fault("/melody", "a melody needs its notes as a text such as \"C5 E5 G5\"");
        float beat = 60.0f / number(*m, "tempo", 120, 1, 2000, "/melody");
        float at = number(*m, "start", 0, 0, kMaxSeconds, "/melody");
        Note base;
        // A note fills its beat unless the melody gives a duration, which changes how long notes
        // sound but not their spacing.
        base.duration = beat;
        json shared = *m;
        shared.erase("notes");
        shared.erase("tempo");
        shared.erase("start");
        readNote(shared, base, "/melody");
        std::string row = (*m)["notes"].get<std::string>();
        std::size_t pos = 0;
        // At tempo 120 a beat is 0.5 s, so "C5 - E5" puts C5 at 0 s and E5 at 1 s after the
        // melody's start. The dash takes a beat without sound; extra spaces take no time.
        while (pos < row.size()) {
            std::size_t end = row.find(' ', pos);
            std::string word = row.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end == std::string::npos ? row.size() : end + 1;
            if (word.empty())
                continue;
            if (word != "-") {
                Note n = base;
                n.start = at;
                n.freq = noteFrequency(word, "/melody");
                notes.push_back(n);
            }
            at += beat;
        }
    }
    if (notes.empty())
        throw Fault("/", "a recipe needs notes or a melody");
    return notes;
}

// Rises from 0 to 1, then falls to the sustain level. With attack 0.1, decay 0.2 and sustain 0.5,
// t = 0.2 is halfway down the decay and gives 0.75. An attack or decay of 0 fails its comparison,
// so nothing is divided by zero.
float attackDecay(const Note& n, float t) {
    if (t < n.attack)
        return t / n.attack;
    float d = t - n.attack;
    return d < n.decay ? 1.0f + (n.sustain - 1.0f) * (d / n.decay) : n.sustain;
}

float envelope(const Note& n, float t) {
    if (t < n.duration)
        return attackDecay(n, t);
    if (n.release <= 0)
        return 0;
    // The fade starts from the level reached when the note ended, so there is no jump: with attack
    // 0.1 and duration 0.05 it starts from 0.5.
    return attackDecay(n, n.duration) * std::max(0.0f, 1.0f - (t - n.duration) / n.release);
}

float oscillator(Wave w, double phase, std::uint32_t& noise) {
    // The phase counts cycles, and its fraction is the place within the current one.
    double f = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return static_cast<float>(std::sin(2 * std::numbers::pi * f));
    case Wave::Square:
        return f < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
        return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw:
        return static_cast<float>(2 * f - 1);
    case Wave::Noise:
        // Noise ignores the phase and steps the caller's state at every call, so the same seed
        // gives the same sound. The division maps the 32-bit state to about -1..1.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    return 0;
}

void render(const Note& n, int rate, std::vector<float>& mix) {
    std::size_t first = static_cast<std::size_t>(n.start * static_cast<float>(rate));
    std::size_t count = static_cast<std::size_t>((n.duration + n.release) * static_cast<float>(rate));
    std::vector<double> phases(n.partials.size(), 0.0);
    std::uint32_t noise = n.seed;
    // The glide is a ratio raised to the elapsed share of the note, which makes the pitch move
    // evenly: from 440 to 880 Hz it is at about 622 Hz halfway. The floor of 1 avoids dividing by
    // zero.
    const float glide = (n.to > 0 ? n.to : n.freq) / std::max(n.freq, 1.0f);
    // The bound on the mix matters because start and length are cut to whole samples separately
    // from the total.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float u = n.duration > 0 ? std::min(1.0f, t / n.duration) : 1.0f;
        float f = glide == 1.0f ? n.freq : n.freq * std::pow(glide, u); // pow(1, u) is 1
        if (n.vibratoRate > 0)
            f *= 1.0f + n.vibratoDepth * std::sin(2 * std::numbers::pi_v<float> * n.vibratoRate * t);
        float s = 0;
        for (std::size_t p = 0; p < n.partials.size(); ++p) {
            // Phase is added up step by step, not computed as frequency times time, so a glide or
            // vibrato bends the pitch without breaks in the wave.
            phases[p] += static_cast<double>(f * n.partials[p].first) / rate;
            s += n.partials[p].second * oscillator(n.wave, phases[p], noise);
        }
        mix[first + i] += s * envelope(n, t) * n.volume;
    }
}

} // namespace

std::shared_ptr<AudioClip> synthesize(const nlohmann::json& recipe, const std::string& name) {
    try {
        if (!recipe.is_object())
            throw Fault("/", "a recipe must be a JSON object");
        int rate = static_cast<int>(number(recipe, "sampleRate", 22050, 8000, 96000, "/"));
        float gain = number(recipe, "gain", 0.8f, 0, 4, "/");
        std::vector<Note> notes = readNotes(recipe);
        float end = 0;
        for (auto& n : notes)
            end = std::max(end, n.start + n.duration + n.release);
        if (end > kMaxSeconds)
            throw Fault("/", "the sound would last over " + std::to_string(kMaxSeconds) + " s");
        // The last note to fade out sets the length: one note of 0.5 s with a 0.25 s release at
        // 22050 Hz gives 16537 frames, the half frame being dropped.
        const auto frames = static_cast<std::size_t>(end * static_cast<float>(rate));
        // The function owns the notes and captures the rest by value, so it can run later on
        // another thread, after the recipe is gone.
        return std::make_shared<AudioClip>(
            name, rate, 1, frames, [notes = std::move(notes), rate, gain, frames] {
                std::vector<float> mix(frames, 0.0f);
                for (auto& n : notes)
                    render(n, rate, mix);
                std::vector<std::int16_t> samples(mix.size());
                for (std::size_t i = 0; i < mix.size(); ++i)
                    samples[i] = static_cast<std::int16_t>(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767.0f);
                return samples;
            });
    } catch (const Fault& f) {
        log::warnf("{}: {}: {}; the sound stays silent", name, f.where, f.what());
    } catch (const nlohmann::json::exception& e) {
        log::warnf("{}: {}; the sound stays silent", name, e.what());
    }
    return AudioClip::silentClip(name);
}

std::shared_ptr<AudioClip> synthesize(const std::string& name, const std::string& file) {
    auto recipe = readJsonFile(file); // reports why it cannot be read
    return recipe ? synthesize(*recipe, name) : AudioClip::silentClip(name);
}

} // namespace tobbin
