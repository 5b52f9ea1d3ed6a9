#pragma once
// Engine log: plain lines at information, warning and error level through spdlog.

#include <concepts>
#include <mutex>
#include <optional>
#include <spdlog/fmt/fmt.h>
#include <string>
#include <string_view>
#include <vector>

namespace tobbin::log {

enum class Level { Info, Warning, Error };

void write(Level level, std::string_view text);
inline void info(std::string_view text) {
    write(Level::Info, text);
}
inline void warn(std::string_view text) {
    write(Level::Warning, text);
}
inline void error(std::string_view text) {
    write(Level::Error, text);
}

template <class... A> void infof(fmt::format_string<A...> f, A&&... a) {
    info(fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void warnf(fmt::format_string<A...> f, A&&... a) {
    warn(fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void errorf(fmt::format_string<A...> f, A&&... a) {
    error(fmt::format(f, std::forward<A>(a)...));
}

// Warns once per key for the life of the process (for faults that would otherwise repeat every frame).
void warnOnce(std::string_view key, std::string_view text);
// Whether the key is met for the first time in this process (warnOnce's test; the key is kept from now on).
bool firstTime(std::string_view key);
// warnOnce with the text made only the first time the key is met, for callers that come by often.
template <std::invocable Text> void warnOnce(std::string_view key, Text&& text) {
    if (firstTime(key))
        warn(std::forward<Text>(text)());
}

// The first warning or error written in this process, if any (a --strict run ends on it).
std::optional<std::string> firstFault();

// Also write the log to this file (truncated).
void addFileSink(const std::string& path);
// Console output on or off (tests keep it off unless asked).
void setConsole(bool on);

struct Line {
    Level level;
    std::string text;
};

// Collects every line written while it lives (tests assert on them).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<Line> lines() const;
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear();

private:
    friend void write(Level, std::string_view);
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

} // namespace tobbin::log
