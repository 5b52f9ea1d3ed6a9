/*
 * Holds the season, the time of day and the seven colours they select, and passes changes on to
 * the sky, the blocks and the seasonal objects. The setters ignore an unchanged value; otherwise
 * they store the new one first, so whatever is called afterwards already reads it. A season change
 * reads the colours, fades the sky and then switches objects, while a day change tells
 * subscribers, fades the sky and repaints blocks. Blocks and objects are held by references that
 * may go empty, and the walks drop or skip those.
 */
#include "game/environment/g_season.hpp"

#include "engine/core/dump.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/camera.hpp"
#include "game/environment/coroutine_launcher.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/environment/night_paint.hpp"
#include "game/environment/season_switch.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <pugixml.hpp>

namespace Quendle::Tobbinvale {

namespace {

// Position is what ties a name, a field and a table entry together: entry i of both arrays stands
// for the i-th colour of a season, so a reorder here must match the table.
constexpr const char* kColorNames[GSeason::kColorsPerSeason] = {
    "SkyboxDay",          "SkyboxNight",           "LightByDay",       "LightOutsideByNight",
    "objectWithoutLight", "characterWithoutLight", "HouseWithoutLight"};
// The fields those names stand for, in the same order.
constexpr tobbin::Color GSeason::*kColorFields[GSeason::kColorsPerSeason] = {
    &GSeason::SkyboxDay,           &GSeason::SkyboxNight,        &GSeason::LightByDay,
    &GSeason::LightOutsideByNight, &GSeason::objectWithoutLight, &GSeason::characterWithoutLight,
    &GSeason::HouseWithoutLight};

nlohmann::json toJson(const tobbin::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The variable exists only so that the registration runs during static initialisation. Taking the
// dump calls Instance, which makes the record if there is none yet.
[[maybe_unused]] const bool dumped = tobbin::registerDumpRecord("GSeason", [] {
    const GSeason& s = GSeason::Instance();
    nlohmann::json out{{"season", seasonName(s.CurrentSeason())},
                       {"isNight", s.IsNight()},
                       {"blocks", s.blocksNightManager.size()},
                       {"seasonalObjects", s.objectChangingWithSeason.size()},
                       {"fadeHost", static_cast<bool>(s.pReserve)}};
    for (int i = 0; i < GSeason::kColorsPerSeason; ++i)
        out["colors"][kColorNames[i]] = toJson(s.*kColorFields[i]);
    return out;
});

std::unique_ptr<GSeason>& slot() {
    static std::unique_ptr<GSeason> instance;
    return instance;
}

std::optional<float> channel(const pugi::xml_node& color, const char* name) {
    const pugi::xml_node n = color.child(name);
    if (!n)
        return std::nullopt;
    std::string_view text = n.text().get();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    float v = 0;
    // from_chars skips no leading spaces, hence the trimming, and the end check refuses trailing
    // text: "0.5" gives 0.5, "0.5x" gives nothing. It also reads "inf" and "nan", which isfinite
    // refuses.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

const char* seasonName(ESeason s) {
    switch (s) {
    case ESeason::Spring:
        return "Spring";
    case ESeason::Summer:
        return "Summer";
    case ESeason::Autumn:
        return "Autumn";
    case ESeason::Winter:
        return "Winter";
    }
    return "?";
}

GSeason& GSeason::Instance() {
    auto& instance = slot();
    static std::uint64_t madeFor = 0;
    if (tobbin::Engine::changedSince(madeFor) || !instance) {
        // Emptied before the new record is built; a single reset would construct the new one while
        // the old still lives.
        instance.reset(); // the old engine's registrations go with it
        instance.reset(new GSeason());
        if (tobbin::Engine::exists()) {
            const tobbin::DateTime now = tobbin::Engine::current().clock().now();
            instance->isNight = NightAt(now.hour);
            instance->currentSeason = SeasonOf(now.month, now.day);
        }
        // Comes last because the season picks which colours are taken. Without an engine the
        // record stays at winter by day with unread colours.
        instance->GetNewColors();
    }
    return *instance;
}

GSeason::GSeason() = default;

ESeason GSeason::SeasonOf(int month, int day) {
    // The key is made in single precision and compared widened, so 23 September (9.2299995) is summer.
    const float key = static_cast<float>(month) + static_cast<float>(day) / 100.0f;
    const double k = key;
    // Winter wraps round the year's end, so it takes both ends: 15 January has key 1.15 and 5
    // December 12.05. The later tests then need only their upper bound.
    if (k < 3.21 || k >= 12.01)
        return ESeason::Winter;
    if (k < 6.21)
        return ESeason::Spring;
    if (k < 9.23)
        return ESeason::Summer;
    return ESeason::Autumn;
}

std::optional<GSeason::ColorTable> GSeason::ParseColorTable(std::string_view xml, std::string& error,
                                                            std::vector<std::string>* warnings) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = fmt::format("not XML at byte {}: {}", parsed.offset, parsed.description());
        return std::nullopt;
    }
    const pugi::xml_node list = doc.child("SkyColorContainor").child("SkyColors");
    if (!list) {
        error = "no SkyColorContainor/SkyColors element";
        return std::nullopt;
    }
    ColorTable table;
    int n = 0;
    for (const pugi::xml_node c : list.children("Color")) {
        // Checked before the channels are read, so a faulty 29th colour gives a warning, not an
        // error.
        if (n == kColorCount) {
            if (warnings)
                warnings->push_back(fmt::format("colours after the first {} are not used", kColorCount));
            break;
        }
        const auto r = channel(c, "r"), g = channel(c, "g"), b = channel(c, "b"), a = channel(c, "a");
        if (!r || !g || !b || !a) {
            error = fmt::format("colour {} needs numbers in r, g, b and a", n + 1);
            return std::nullopt;
        }
        table[static_cast<std::size_t>(n++)] = {*r, *g, *b, *a};
    }
    if (n < kColorCount) {
        error = fmt::format("{} colours, {} needed (7 per season)", n, kColorCount);
        return std::nullopt;
    }
    if (warnings) {
        // Within a season (plus the white of day), two different colours must not share a material.
        for (int s = 0; s < 4; ++s) {
            // White is put in first, so a season colour that falls on its key is reported too.
            // Keys are gathered afresh for each season: a clash between two seasons does not
            // count.
            std::map<int, tobbin::Color> seen{{tintKey({1, 1, 1, 1}), {1, 1, 1, 1}}};
            for (int i = 0; i < kColorsPerSeason; ++i) {
                const tobbin::Color c = table[static_cast<std::size_t>(s * kColorsPerSeason + i)];
                auto [it, added] = seen.emplace(tintKey(c), c);
                const tobbin::Color& o = it->second;
                // emplace keeps the first colour of a key, and later ones are compared with that
                // one. Alpha is left out: colours differing only there raise no warning.
                if (!added && (o.r != c.r || o.g != c.g || o.b != c.b))
                    warnings->push_back(
                        fmt::format("{} {} shares its material with another colour of the season",
                                    seasonName(static_cast<ESeason>(s)), kColorNames[i]));
            }
        }
    }
    return table;
}

void GSeason::GetNewColors() {
    if (!tobbin::Engine::exists())
        return;
    // The text is kept after the first load, so a season change parses it again without loading; a
    // failed load leaves pFile empty and the next call tries again.
    if (!pFile) {
        pFile = tobbin::Engine::current().resources().loadText(path);
        if (!pFile) {
            tobbin::log::errorf("GSeason: colour table \"{}\" not found; the colours stay magenta", path);
            return;
        }
    }
    std::string error;
    std::vector<std::string> warnings;
    const auto table = ParseColorTable(*pFile, error, &warnings);
    for (const auto& w : warnings)
        tobbin::log::warnOnce("GSeason:" + w,
                              [&] { return fmt::format("GSeason: colour table \"{}\": {}", path, w); });
    if (!table) {
        tobbin::log::errorf("GSeason: colour table \"{}\": {}; the colours are kept", path, error);
        return;
    }
    // Autumn is 2, so its colours start at 2 * 7 = 14 and run to 20.
    const auto first = static_cast<std::size_t>(static_cast<int>(currentSeason) * kColorsPerSeason);
    for (std::size_t i = 0; i < kColorsPerSeason; ++i)
        this->*kColorFields[i] = (*table)[first + i];
}

void GSeason::SetCurrentSeason(ESeason s) {
    if (s == currentSeason)
        return;
    currentSeason = s;
    ChangeSeason();
}

void GSeason::ChangeSeason() {
    // Taken before GetNewColors overwrites the fields, or the fade would start from the new sky.
    const tobbin::Color old = SkyColor();
    GetNewColors();
    FadeSky(old, SkyColor());
    // An object may unregister or register others while it switches: walk by index over a growing list.
    for (std::size_t i = 0; i < objectChangingWithSeason.size();) {
        if (SeasonSwitch* o = objectChangingWithSeason[i].get()) {
            o->ApplySeason(currentSeason);
            ++i;
        } else {
            // Erasing moves the next entry into place i, so i stays.
            objectChangingWithSeason.erase(objectChangingWithSeason.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void GSeason::SetIsNight(bool night) {
    if (night == isNight)
        return;
    isNight = night;
    // Subscribers run before the blocks are repainted, with IsNight already giving the new value.
    changeDay(night ? EDayTime::Night : EDayTime::Day);
    ChangeAmbiantLight();
}

void GSeason::ChangeAmbiantLight() {
    // isNight has already flipped, so the sky to fade from is that of the other state: at
    // nightfall, SkyboxDay.
    FadeSky(isNight ? SkyboxDay : SkyboxNight, SkyColor());
    // Done before the loop so that its starting count covers live blocks; the loop still tests the
    // list's size as it goes, in case a repaint shortens it.
    std::erase_if(blocksNightManager, [](const auto& b) { return !b; });
    // A repaint may start more blocks, which register and paint themselves: those registered before it are
    // repainted here.
    for (std::size_t i = 0, n = blocksNightManager.size(); i < n && i < blocksNightManager.size(); ++i)
        if (NightByBlocks* b = blocksNightManager[i].get()) {
            b->SwitchColor(StreetLight());
            b->SwitchLights();
        }
}

void GSeason::FadeSky(const tobbin::Color& from, const tobbin::Color& to) {
    if (CoroutineLauncher* host = pReserve.get()) {
        host->CSwitchColorSkyBox(from, to);
        return;
    }
    if (tobbin::Engine::exists())
        if (tobbin::Camera* cam = CoroutineLauncher::SkyCamera())
            cam->backgroundColor = to;
}

// There is no duplicate check here, unlike in ReferenceObject: a block listed twice is repainted
// twice.
void GSeason::ReferenceNewBlock(NightByBlocks* block) {
    blocksNightManager.emplace_back(block);
}

void GSeason::ReferenceObject(SeasonSwitch* object) {
    std::erase_if(objectChangingWithSeason, [](const auto& o) { return !o; });
    if (std::none_of(objectChangingWithSeason.begin(), objectChangingWithSeason.end(),
                     [&](const auto& o) { return o.get() == object; }))
        objectChangingWithSeason.emplace_back(object);
}

} // namespace Quendle::Tobbinvale
