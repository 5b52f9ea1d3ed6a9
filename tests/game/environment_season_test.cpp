// The season record: season and time of day from the engine clock, the colour table, the change
// notifications and the sky fades.

#include "engine/render/camera.hpp"
#include "game/environment/coroutine_launcher.hpp"
#include "game/environment/g_season.hpp"
#include "game/workshops/mini_game_data.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <string>

namespace Quendle::testing {
namespace {

using tobbin::Color;
using tobbin::GameObject;
using Tobbinvale::CoroutineLauncher;
using Tobbinvale::EDayTime;
using Tobbinvale::ESeason;
using Tobbinvale::GSeason;

// Builds a table of `count` colours in which only the final one is `last`, so a test can place one
// odd or broken entry at a known position. With 0 the loop never runs and the list is present but
// empty.
std::string colorXml(int count, const std::string& last = "<r>0.5</r><g>0.5</g><b>0.5</b><a>1</a>") {
    std::string xml = "<SkyColorContainor><SkyColors>";
    for (int i = 0; i < count; ++i) {
        xml += "<Color>";
        if (i + 1 == count) {
            xml += last;
        } else {
            xml += "<r>";
            // The division is in floating point, so red rises by 0.01 per row: row index 3 gets
            // 0.03. Neighbouring rows therefore differ.
            xml += std::to_string(i / 100.0);
            xml += "</r><g>0.2</g><b>0.3</b><a>1</a>";
        }
        xml += "</Color>";
    }
    return xml + "</SkyColors></SkyColorContainor>";
}

// The town is loaded by a separate call and not during set-up, because tests first restart the
// engine at a chosen date and a scene loaded before that would belong to the earlier engine.
class Season : public SharedTest {
public:
    // A main camera, and the fade host on an object of its own.
    void loadTown() {
        loadJson({{"objects",
                   {{{"name", "Camera"},
                     {"tag", "MainCamera"},
                     {"components", {{{"type", "Camera"}, {"backgroundColor", {0, 0, 0, 1}}}}}},
                    {{"name", "SkyFader"}, {"components", {{{"type", "CoroutineLauncher"}}}}}}}});
    }
    // Needs a scene with a main camera, as the pointer is not checked. The colour is returned by
    // value, so a sample taken before a fade stays as it was.
    static Color sky() { return tobbin::Camera::main()->backgroundColor; }
};

TEST_F(Season, SeasonAndTimeOfDayComeFromTheEngineClock) {
    struct Case {
        const char* when;
        ESeason season;
        bool night;
    };
    // Each season boundary is bracketed by noon on two consecutive days: 20 March is still winter,
    // 21 March is spring. Winter also has to hold across the turn of the year. The July rows
    // bracket the night in the same way, at one minute before and exactly on 08:00 and 20:00.
    const Case cases[] = {
        {"2026-03-20T12:00", ESeason::Winter, false}, {"2026-03-21T12:00", ESeason::Spring, false},
        {"2026-06-20T12:00", ESeason::Spring, false}, {"2026-06-21T12:00", ESeason::Summer, false},
        {"2026-09-23T12:00", ESeason::Summer, false}, {"2026-09-24T12:00", ESeason::Autumn, false},
        {"2026-11-30T12:00", ESeason::Autumn, false}, {"2026-12-01T12:00", ESeason::Winter, false},
        {"2027-01-01T12:00", ESeason::Winter, false}, {"2026-07-01T07:59", ESeason::Summer, true},
        {"2026-07-01T08:00", ESeason::Summer, false}, {"2026-07-01T19:59", ESeason::Summer, false},
        {"2026-07-01T20:00", ESeason::Summer, true},  {"2026-07-01T00:00", ESeason::Summer, true},
    };
    for (const Case& c : cases) {
        // The restart has to come before Instance(), since the record takes its season and hour
        // from the clock of the engine that creates it.
        restartAt(c.when);
        // Made on first use by this engine, from its clock.
        const GSeason& s = GSeason::Instance();
        EXPECT_EQ(s.CurrentSeason(), c.season) << c.when;
        EXPECT_EQ(s.IsNight(), c.night) << c.when;
    }
}

TEST_F(Season, ColoursOfTheSeasonComeFromItsSevenRowsOfTheTable) {
    restartAt("2026-10-10T12:00");
    GSeason& s = GSeason::Instance();
    std::string error;
    std::vector<std::string> warnings;
    // The expected colours are parsed from the record's own text, so the table can be recoloured
    // without touching this test.
    const auto table = GSeason::ParseColorTable(*s.pFile, error, &warnings);
    ASSERT_TRUE(table) << error;
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // 10 October already lies in autumn, so the first pass checks the colours the record was
    // created with and the later ones those loaded by a change of season.
    for (ESeason season : {ESeason::Autumn, ESeason::Winter, ESeason::Spring, ESeason::Summer}) {
        s.SetCurrentSeason(season);
        const auto at = [&](int i) {
            // Rows are grouped by season, seven to each: season value 2 with i = 3 reads row 17,
            // and the highest index is 7 * 3 + 6 = 27, the last of the 28.
            return (*table)[static_cast<std::size_t>(7 * static_cast<int>(season) + i)];
        };
        EXPECT_EQ(s.SkyboxDay, at(0));
        EXPECT_EQ(s.SkyboxNight, at(1));
        EXPECT_EQ(s.LightByDay, at(2));
        EXPECT_EQ(s.LightOutsideByNight, at(3));
        EXPECT_EQ(s.objectWithoutLight, at(4));
        EXPECT_EQ(s.characterWithoutLight, at(5));
        EXPECT_EQ(s.HouseWithoutLight, at(6));
    }
    // Each season's sky reads differently by day, and the night is dark.
    EXPECT_NE((*table)[0], (*table)[14]);
    // Visits the night sky rows 1, 8, 15 and 22. Dark means that the three colour channels add up
    // to less than 1; alpha is not counted.
    for (int season = 0; season < 4; ++season) {
        const Color night = (*table)[static_cast<std::size_t>(7 * season + 1)];
        EXPECT_LT(night.r + night.g + night.b, 1.0f) << season;
    }
}

TEST_F(Season, FaultyColourTablesAreRefusedWithTheirFault) {
    struct Case {
        std::string xml;
        const char* fault;
    };
    // Faults are matched as part of the message. Colours are numbered from 1 there, so the broken
    // entry at index 27 must be reported as colour 28. A missing alpha is refused with the same
    // message as a channel that is not a number.
    const Case cases[] = {
        {colorXml(27), "27 colours, 28 needed"},
        {colorXml(0), "0 colours"},
        {colorXml(28, "<r>0.5</r><g>green</g><b>0.5</b><a>1</a>"), "colour 28 needs numbers"},
        {colorXml(28, "<r>0.5</r><g>0.5</g><b>0.5</b>"), "colour 28 needs numbers"},
        {"<SkyColorContainor><SkyColors><Color>", "not XML"},
        {"<Colours/>", "no SkyColorContainor/SkyColors"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps an earlier message from satisfying the search.
        std::string error;
        EXPECT_FALSE(GSeason::ParseColorTable(c.xml, error)) << c.fault;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    // Channels outside 0..1 are clamped; colours after the 28th are left out with a warning.
    std::string error;
    std::vector<std::string> warnings;
    // With 29 entries the odd one is the 29th, beyond those used, so the table is accepted and the
    // single warning is about the surplus.
    const auto table =
        GSeason::ParseColorTable(colorXml(29, "<r>2</r><g>-1</g><b> 0.25 </b><a>1</a>"), error, &warnings);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(warnings.size(), 1u);
    // With 28 entries the same odd colour is the last one used and can be read through back(): red
    // 2 becomes 1, green -1 becomes 0, and the spaces around 0.25 do not matter.
    const auto clamped =
        GSeason::ParseColorTable(colorXml(28, "<r>2</r><g>-1</g><b> 0.25 </b><a>1</a>"), error);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->back(), (Color{1, 0, 0.25f, 1}));
}

TEST_F(Season, TwoColoursOfASeasonSharingAMaterialAreWarnedOf) {
    // (0, 1, 0) and (0, 0, 0.01) give the same material key.
    std::string xml = "<SkyColorContainor><SkyColors>";
    // Indices 3 and 4 are the outside light by night and objectWithoutLight of the season with
    // value 0. The remaining rows are all the same grey, yet one warning is expected in total:
    // identical colours may share a material, only different ones with the same key are reported.
    for (int i = 0; i < 28; ++i)
        xml += i == 3   ? "<Color><r>0</r><g>1</g><b>0</b><a>1</a></Color>"
               : i == 4 ? "<Color><r>0</r><g>0</g><b>0.01</b><a>1</a></Color>"
                        : "<Color><r>0.5</r><g>0.5</g><b>0.5</b><a>1</a></Color>";
    xml += "</SkyColors></SkyColorContainor>";
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(GSeason::ParseColorTable(xml, error, &warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Spring objectWithoutLight"), std::string::npos) << warnings[0];
}

TEST_F(Season, AMissingTableLeavesMagentaAndABrokenOneKeepsTheColours) {
    startIn("town"); // a data folder without the table
    GSeason& s = GSeason::Instance();
    EXPECT_EQ(s.SkyboxDay, GSeason::kUnread);
    EXPECT_EQ(s.HouseWithoutLight, GSeason::kUnread);
    EXPECT_TRUE(logs.contains("colour table \"SkyColors\" not found"));

    // A fresh engine with the usual data gives a record that did read its table, which the second
    // half needs as its starting point.
    restart();
    GSeason& read = GSeason::Instance();
    const Color day = read.SkyboxDay;
    ASSERT_NE(day, GSeason::kUnread);
    read.pFile = colorXml(27);
    // Moves to the following season, wrapping from 3 to 0. It has to be a different one, because
    // setting the current season again changes nothing and the broken text would not be read.
    read.SetCurrentSeason(static_cast<ESeason>((static_cast<int>(read.CurrentSeason()) + 1) % 4));
    EXPECT_EQ(read.SkyboxDay, day) << "the colours in use are kept";
    EXPECT_TRUE(logs.contains("27 colours, 28 needed"));
}

TEST_F(Season, ChangesNotifyOnlyWhenTheValueChanges) {
    restartAt("2026-07-01T12:00");
    loadTown();
    frames(2);
    GSeason& s = GSeason::Instance();
    std::vector<EDayTime> told;
    GameObject* listener = GameObject::find("SkyFader");
    s.changeDay.add(*listener, [&](EDayTime d) { told.push_back(d); });
    const Color daySky = sky();
    EXPECT_EQ(daySky, s.SkyboxDay) << "the town opens under the sky of its season and time";

    // Noon on 1 July is already day and summer, so both calls repeat the current values. The 70
    // frames that follow last longer than a fade, which would show if one had been started.
    s.SetIsNight(false);
    s.SetCurrentSeason(ESeason::Summer);
    frames(70);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(sky(), daySky);

    s.SetIsNight(true);
    s.SetIsNight(true);
    // No frame runs between the calls and this check, so subscribers must be told within
    // SetIsNight itself. The repeated call adds no second entry.
    EXPECT_EQ(told, std::vector<EDayTime>{EDayTime::Night});
    s.SetIsNight(false);
    EXPECT_EQ(told, (std::vector<EDayTime>{EDayTime::Night, EDayTime::Day}));
    // A subscriber bound to a destroyed object is never called again.
    tobbin::DestroyImmediate(listener);
    s.SetIsNight(true);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(Season, TheSkyFadesInHalfASecondAndIsThenLeftAlone) {
    restartAt("2026-07-01T12:00");
    loadTown();
    frames(2);
    GSeason& s = GSeason::Instance();
    s.SetIsNight(true);
    // At 60 frames a second this is a quarter of a second, the middle of the fade, so blue must
    // lie strictly between its day and night values. Another 15 frames complete it.
    frames(15);
    const Color half = sky();
    EXPECT_GT(half.b, s.SkyboxNight.b);
    EXPECT_LT(half.b, s.SkyboxDay.b);
    frames(15);
    EXPECT_EQ(sky(), s.SkyboxNight);
    // Brings the total to 61 frames, just over a second. The red written next would be overwritten
    // if the fade were still setting the sky.
    frames(31);
    tobbin::Camera::main()->backgroundColor = {1, 0, 0, 1};
    frames(5);
    EXPECT_EQ(sky(), (Color{1, 0, 0, 1})) << "the fade is over after a second";
}

TEST_F(Season, WithoutItsFadeHostTheSkyChangesAtOnce) {
    restartAt("2026-07-01T12:00");
    loadTown();
    frames(2);
    GSeason& s = GSeason::Instance();
    // Makes sure that the host was registered, so that destroying it really tests the loss of a
    // host and not a record that never had one.
    ASSERT_TRUE(s.pReserve);
    tobbin::DestroyImmediate(GameObject::find("SkyFader"));
    s.SetCurrentSeason(ESeason::Winter);
    // Checked without running a frame: with no host to carry a fade, the new colour must be set
    // within the call.
    EXPECT_EQ(sky(), s.SkyboxDay);
    s.SetIsNight(true);
    EXPECT_EQ(sky(), s.SkyboxNight);
    // The workshop's camera never takes the town's sky.
    Tobbinvale::MiniGameData::Instance().pChallengeCam = GameObject::find("Camera");
    // The main camera is now also the workshop's camera, so the change to day must leave the night
    // colour on it.
    s.SetIsNight(false);
    EXPECT_EQ(sky(), s.SkyboxNight);
}

} // namespace
} // namespace Quendle::testing
