// The engine's random source, local clock and frame budget: what a run reads besides its input, so what
// decides whether runs repeat.

#include "engine/core/clock.hpp"
#include "engine/core/frame_budget.hpp"
#include "engine/core/random.hpp"
#include "tests/support/engine_fixture.hpp"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace tobbin::testing {
namespace {

// Moves the generator on, so a second call continues the sequence. A repeat needs a reseed or
// another generator with the same seed.
std::vector<std::uint64_t> draws(Random& r, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.next());
    return out;
}

TEST(RandomSource, ASeedRepeatsItsSequenceAndOtherSeedsDiffer) {
    Random a(7), b(7), c(8);
    const auto first = draws(a, 16);
    EXPECT_EQ(first, draws(b, 16));
    EXPECT_NE(first, draws(c, 16));
    // 16 numbers have already been taken from a, so this must also go back to the start of the
    // sequence, not just set the seed that is reported.
    a.reseed(7);
    EXPECT_EQ(draws(a, 16), first);
    EXPECT_EQ(a.seed(), 7u);
}

TEST(RandomSource, UniformDrawsTakeTheirBoundsInEitherOrder) {
    struct Case {
        float a, b;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{-3, 2}, Case{2, -3}, Case{1e-3f, 2e-3f}}) {
        Random r;
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // Each starts at the opposite bound, so that the first draw already replaces it.
        float least = hi, most = lo;
        for (int i = 0; i < 2000; ++i) {
            const float v = r.uniform(c.a, c.b);
            // The range is half open: the lower bound may be drawn, the upper one may not,
            // whichever argument comes first. For (2, -3) a draw lies in [-3, 2).
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LT(v, hi) << c.a << ".." << c.b;
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // Spread over the whole range, not stuck near one bound.
        EXPECT_LT(least, lo + (hi - lo) * 0.01f);
        // With 2000 even draws, the chance that none falls in the last hundredth of the range is
        // 0.99^2000, about 2 in a billion.
        EXPECT_GT(most, hi - (hi - lo) * 0.01f);
    }
    Random r;
    // A half-open range between equal bounds would be empty; the bound itself is returned.
    EXPECT_EQ(r.uniform(2.5f, 2.5f), 2.5f);
}

TEST(RandomSource, WholeNumbersIncludeBothBoundsInEitherOrder) {
    struct Case {
        int a, b;
        std::set<int> values;
    };
    const Case cases[] = {{0, 2, {0, 1, 2}}, {2, 0, {0, 1, 2}}, {-1, -1, {-1}}, {3, -1, {-1, 0, 1, 2, 3}}};
    for (const Case& c : cases) {
        Random r;
        std::set<int> seen;
        for (int i = 0; i < 500; ++i)
            seen.insert(r.uniformInt(c.a, c.b));
        // Comparing whole sets checks both ways: no value outside the bounds, and none between
        // them left out. 500 draws from at most five values make a miss practically impossible.
        EXPECT_EQ(seen, c.values) << c.a << ".." << c.b;
    }
    Random r;
    std::set<int> extremes;
    // This range holds 2^32 values, more than an int can count, so a width worked out in int would
    // overflow. Only the sign is kept, as two outcomes are enough to see both halves.
    for (int i = 0; i < 64; ++i)
        extremes.insert(r.uniformInt(INT_MIN, INT_MAX) < 0 ? -1 : 1);
    EXPECT_EQ(extremes.size(), 2u) << "the full range of int draws both signs";
    // An empty range gives 0 too, so callers must check for an empty list before they use the
    // result as an index.
    EXPECT_EQ(r.index(0), 0u);
    for (int i = 0; i < 100; ++i)
        ASSERT_LT(r.index(5), 5u);
}

class EngineSources : public EngineTest {};

TEST_F(EngineSources, HeadlessEnginesStartFromTheFixedSeedUnlessGivenOne) {
    EXPECT_EQ(Random::get().seed(), Random::kDefaultSeed);
    const auto first = draws(Random::get(), 8);
    EngineConfig cfg = defaultConfig();
    // Eight numbers were drawn from the shared source before this, so equal draws afterwards show
    // that starting an engine seeds it again.
    start(cfg);
    EXPECT_EQ(draws(Random::get(), 8), first) << "a new headless engine repeats the draws";
    cfg.seed = 42;
    start(cfg);
    EXPECT_EQ(Random::get().seed(), 42u);
    EXPECT_NE(draws(Random::get(), 8), first);
}

TEST(DateTimes, ParseTheCommandLineFormAndSayWhatIsWrong) {
    std::string error;
    // Seconds may be left out and then count as 0.
    EXPECT_EQ(DateTime::parse("2026-12-24T18:30", error), (DateTime{2026, 12, 24, 18, 30, 0}));
    EXPECT_EQ(DateTime::parse("2024-02-29T23:59:59", error), (DateTime{2024, 2, 29, 23, 59, 59}));
    struct Bad {
        const char* text;
        const char* reason;
    };
    // The texts fall into three groups by the reason expected: form, calendar and time of day.
    // Some of the first group have the right length and fail on a detail: "2026-1-024T18:30" has a
    // dash in the wrong place, and "+026" would pass as a number if signs were allowed. 2026 is no
    // leap year, so its 29 February is a calendar fault.
    const Bad bad[] = {
        {"", "YYYY-MM-DD"},
        {"2026-12-24", "YYYY-MM-DD"},
        {"2026-12-24 18:30", "YYYY-MM-DD"},
        {"2026-12-24T18:30:5", "YYYY-MM-DD"},
        {"2026-12-24T18:30Z", "YYYY-MM-DD"},
        {"2026-1-024T18:30", "YYYY-MM-DD"},
        {"+026-12-24T18:30", "YYYY-MM-DD"},
        {"2026-02-29T10:00", "calendar"},
        {"2026-13-01T10:00", "calendar"},
        {"2026-12-00T10:00", "calendar"},
        {"2026-12-24T24:00", "time of day"},
        {"2026-12-24T18:60", "time of day"},
        {"2026-12-24T18:30:60", "time of day"},
    };
    for (const Bad& b : bad) {
        // Otherwise the message of the case before could satisfy the checks below.
        error.clear();
        EXPECT_FALSE(DateTime::parse(b.text, error)) << b.text;
        EXPECT_NE(error.find(b.reason), std::string::npos) << b.text << ": " << error;
        EXPECT_NE(error.find(b.text), std::string::npos) << "the message quotes the value: " << error;
    }
}

TEST_F(EngineSources, ASetClockStartsThereAndAdvancesWithGameTime) {
    EXPECT_FALSE(Clock::get().isSet());
    EXPECT_GE(Clock::get().now().year, 2024) << "unset, it reads the system clock";

    EngineConfig cfg = defaultConfig();
    cfg.clockStart = DateTime{2026, 12, 31, 23, 59, 30};
    start(cfg);
    EXPECT_TRUE(Clock::get().isSet());
    EXPECT_EQ(Clock::get().now(), (DateTime{2026, 12, 31, 23, 59, 30}));
    frames(90); // 1.5 s
    // 30 s plus 1.5 s is 31.5 s, and the clock shows whole seconds, rounded down.
    EXPECT_EQ(Clock::get().now(), (DateTime{2026, 12, 31, 23, 59, 31}));
    engine->time().timeScale = 0;
    frames(120);
    EXPECT_EQ(Clock::get().now().second, 31) << "a paused game's clock stands still";
    engine->time().timeScale = 1;
    // 30 s more make 31.5 s of game time since 23:59:30; the 120 paused frames add nothing. That
    // is 1.5 s past midnight.
    frames(60 * 30);
    EXPECT_EQ(Clock::get().now(), (DateTime{2027, 1, 1, 0, 0, 1})) << "over midnight into the new year";
    // 2024 is a leap year, so both sums must meet 29 February, one going forward and one going
    // back.
    EXPECT_EQ(DateTime(DateTime{2024, 2, 28, 23, 0, 0}).plusSeconds(3600).toString(), "2024-02-29T00:00:00");
    EXPECT_EQ(DateTime(DateTime{2024, 3, 1, 0, 0, 0}).plusSeconds(-1).toString(), "2024-02-29T23:59:59");
}

// Headless, a share of a frame is a number of objects created, whatever the time it takes.
TEST_F(EngineSources, AHeadlessFrameBudgetCountsObjectsNotTime) {
    FrameBudget budget(0.0, 3); // no time at all: only the object count matters
    EXPECT_FALSE(budget.exhausted());
    GameObject::create("a");
    GameObject::create("b");
    EXPECT_FALSE(budget.exhausted());
    GameObject::create("c");
    EXPECT_TRUE(budget.exhausted());
    // The count starts again from here: the three objects still exist but no longer use up the
    // share.
    budget.restart();
    EXPECT_FALSE(budget.exhausted());

    // A window keeps measuring time.
    EngineConfig windowed = defaultConfig();
    windowed.headless = false;
    windowed.systems = false; // no window is opened
    start(windowed);
    // Two objects exceed the count of 1, yet an hour of time is left, so the count plays no part
    // here. The budget below is the reverse: no object made, but no time either.
    FrameBudget hour(3600.0, 1);
    GameObject::create("d");
    GameObject::create("e");
    EXPECT_FALSE(hour.exhausted());
    EXPECT_TRUE(FrameBudget(0.0, 100).exhausted());
}

} // namespace
} // namespace tobbin::testing
