#pragma once
// The town's season and time of day with the colours they give, one record for the whole process. It is
// made on first use from the engine clock (night before 8:00 and from 20:00; the season from the date) and
// reads its seven colours from the colour table "SkyColors". Blocks and seasonal objects register with it
// and are told when the time of day or the season changes.

#include "engine/core/codecs.hpp"
#include "engine/core/color.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quendle::Tobbinvale {

class CoroutineLauncher;
class NightByBlocks;
class SeasonSwitch;

enum class ESeason { Spring = 0, Summer = 1, Autumn = 2, Winter = 3 };
enum class EDayTime { Day = 0, Night = 1 };

const char* seasonName(ESeason s);

class GSeason {
public:
    // Colours per season in the table, in the order of the colour fields below.
    static constexpr int kColorsPerSeason = 7;
    static constexpr int kColorCount = 4 * kColorsPerSeason;
    using ColorTable = std::array<tobbin::Color, kColorCount>;
    // Every colour before the table is read.
    static constexpr tobbin::Color kUnread{1, 0, 1, 1};

    // The one record. A new engine (each test makes its own) gets a new record read from its own clock.
    static GSeason& Instance();

    // The season of a date (spring from 21 March, summer from 21 June, autumn from 24 September, winter
    // from 1 December) and whether an hour of the day is night.
    static ESeason SeasonOf(int month, int day);
    static bool NightAt(int hour) { return hour < 8 || hour >= 20; }

    // Reads a colour table: root SkyColorContainor, list SkyColors, one Color per colour with r, g, b and a
    // (0..1; values outside are clamped). Needs at least 28 colours; on a fault returns nothing and says
    // where in error. Distinct colours that the night painter's material cache cannot tell apart are
    // listed in warnings.
    static std::optional<ColorTable> ParseColorTable(std::string_view xml, std::string& error,
                                                     std::vector<std::string>* warnings = nullptr);

    ESeason CurrentSeason() const { return currentSeason; }
    // A different season: new colours, a sky fade, every seasonal object switched. The same: nothing.
    void SetCurrentSeason(ESeason s);
    bool IsNight() const { return isNight; }
    // A different value: changeDay subscribers are told, then the sky fades and the blocks are repainted.
    void SetIsNight(bool night);

    void ReferenceNewBlock(NightByBlocks* block);
    // Listed once however often it registers.
    void ReferenceObject(SeasonSwitch* object);

    // The sky of the present time of day.
    tobbin::Color SkyColor() const { return isNight ? SkyboxNight : SkyboxDay; }
    // The street's light of the present time of day.
    tobbin::Color StreetLight() const { return isNight ? LightOutsideByNight : LightByDay; }
    // Fades the sky through pReserve, or sets it at once when there is no fade host (no town loaded).
    void FadeSky(const tobbin::Color& from, const tobbin::Color& to);

    tobbin::Color SkyboxDay = kUnread;
    tobbin::Color SkyboxNight = kUnread;
    tobbin::Color LightByDay = kUnread;
    tobbin::Color LightOutsideByNight = kUnread;
    tobbin::Color objectWithoutLight = kUnread;
    tobbin::Color characterWithoutLight = kUnread;
    tobbin::Color HouseWithoutLight = kUnread;

    std::optional<std::string> pFile;
    std::string path = "SkyColors";
    std::vector<tobbin::Ref<NightByBlocks>> blocksNightManager;
    std::vector<tobbin::Ref<SeasonSwitch>> objectChangingWithSeason;
    tobbin::Ref<CoroutineLauncher> pReserve;
    // Bind a subscriber to its component (add(owner, fn)) so that it is dropped when the component goes.
    tobbin::Signal<EDayTime> changeDay;

private:
    GSeason();
    void GetNewColors();
    void ChangeSeason();
    void ChangeAmbiantLight();

    ESeason currentSeason = ESeason::Winter;
    bool isNight = false;
};

} // namespace Quendle::Tobbinvale

TOBBIN_ENUM(Quendle::Tobbinvale::ESeason, {"Spring", Quendle::Tobbinvale::ESeason::Spring},
            {"Summer", Quendle::Tobbinvale::ESeason::Summer},
            {"Autumn", Quendle::Tobbinvale::ESeason::Autumn},
            {"Winter", Quendle::Tobbinvale::ESeason::Winter})
TOBBIN_ENUM(Quendle::Tobbinvale::EDayTime, {"Day", Quendle::Tobbinvale::EDayTime::Day},
            {"Night", Quendle::Tobbinvale::EDayTime::Night})
