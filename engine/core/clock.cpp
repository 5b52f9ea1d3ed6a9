/*
 * Turns date texts into calendar fields and back, moves them by seconds, and answers what time it
 * is now. parse lets through only real dates and times, which is what plusSeconds relies on when
 * it converts the fields to a point in time and back. Clock::now either adds the elapsed game time
 * to the set start through plusSeconds or breaks down the system time into the same DateTime
 * fields.
 */
#include "engine/core/clock.hpp"

#include "engine/core/engine.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <spdlog/fmt/fmt.h>

namespace tobbin {
namespace chr = std::chrono;

namespace {
// Reads exactly `digits` decimal digits at text[at].
bool number(std::string_view text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size())
        return false;
    for (std::size_t i = at; i < at + digits; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // The result needs no check: the loop has let through nothing but digits, and the callers here
    // ask for 4 at most, which fit an int.
    std::from_chars(text.data() + at, text.data() + at + digits, out);
    return true;
}
} // namespace

std::string DateTime::toString() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::parse(std::string_view text, std::string& error) {
    DateTime d;
    // The length is tested first so that the fixed positions after it can be read: 16 characters
    // without seconds, 19 with them.
    const bool shape = (text.size() == 16 || text.size() == 19) && text[4] == '-' && text[7] == '-' &&
                       text[10] == 'T' && text[13] == ':' && (text.size() == 16 || text[16] == ':');
    if (!shape || !number(text, 0, 4, d.year) || !number(text, 5, 2, d.month) || !number(text, 8, 2, d.day) ||
        !number(text, 11, 2, d.hour) || !number(text, 14, 2, d.minute) ||
        (text.size() == 19 && !number(text, 17, 2, d.second))) {
        error = fmt::format("'{}' is not a date and time of the form YYYY-MM-DDTHH:MM[:SS]", text);
        return std::nullopt;
    }
    // Two digits allow a month of 13 or a day of 31 in April; ok() refuses these, and 2023-02-29
    // as well.
    const chr::year_month_day ymd{chr::year(d.year), chr::month(static_cast<unsigned>(d.month)),
                                  chr::day(static_cast<unsigned>(d.day))};
    if (!ymd.ok()) {
        error = fmt::format("'{}' is not a date of the calendar", text);
        return std::nullopt;
    }
    if (d.hour > 23 || d.minute > 59 || d.second > 59) {
        error = fmt::format("'{}' is not a time of day (00:00:00 to 23:59:59)", text);
        return std::nullopt;
    }
    return d;
}

DateTime DateTime::plusSeconds(long long seconds) const {
    const chr::sys_days days{chr::year_month_day{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                                 chr::day(static_cast<unsigned>(day))}};
    // Adding everything up as seconds does the carrying: 2024-02-28T23:59:50 plus 15 gives
    // 2024-02-29T00:00:05. No time zone takes part, so each day has 24 hours.
    const chr::sys_seconds at =
        days + chr::hours(hour) + chr::minutes(minute) + chr::seconds(second) + chr::seconds(seconds);
    // floor goes to the earlier midnight even before 1970, where truncation would pick the later
    // one and leave a negative time of day.
    const chr::sys_days date = chr::floor<chr::days>(at);
    const chr::year_month_day ymd{date};
    const chr::hh_mm_ss clock{at - date};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

Clock& Clock::get() {
    return Engine::current().clock();
}

DateTime Clock::now() const {
    // Whole seconds only: at game time 2.9 the clock shows the start plus 2.
    if (start_)
        return start_->plusSeconds(static_cast<long long>(std::floor(time_->time)));
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    // tm_sec may be 60 in a leap second, which parse would refuse, so it is held at 59.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

} // namespace tobbin
