#pragma once
// The engine's one source of the local date and time. Unset, it reads the system clock; set (EngineConfig::
// clockStart, the --clock of the command line or TOBBIN_CLOCK), it starts at that moment and advances with
// the game time, so a run sees the same dates every time. Game code asks Clock::get().now() and never the
// system clock itself.

#include <optional>
#include <string>
#include <string_view>

namespace tobbin {

struct Time;

struct DateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    bool operator==(const DateTime&) const = default;
    // YYYY-MM-DDTHH:MM:SS
    std::string toString() const;
    // Reads YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS (a real calendar date, a time of 24 hours); on a bad
    // value returns nothing and says why in error.
    static std::optional<DateTime> parse(std::string_view text, std::string& error);
    // This moment plus a number of seconds (whole seconds; negative goes back).
    DateTime plusSeconds(long long seconds) const;
};

class Clock {
public:
    explicit Clock(const Time& time, std::optional<DateTime> start = std::nullopt)
        : time_(&time), start_(start) {}

    // The local date and time now.
    DateTime now() const;
    // Whether the clock was set rather than following the system clock.
    bool isSet() const { return start_.has_value(); }

    // The running engine's clock.
    static Clock& get();

private:
    const Time* time_;
    std::optional<DateTime> start_;
};

} // namespace tobbin
