/*
 * Sends each line, under one lock, to the spdlog logger and the live captures, and remembers the
 * first warning or error. The logger, its console sink and the other shared values sit in one
 * State made on first use, so logging also works from static initialisers. Captures have a mutex
 * of their own, taken after the state's lock when a line is written.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <memory>
#include <set>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace tobbin::log {
namespace {

struct State {
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::vector<Capture*> captures;
    std::set<std::string, std::less<>> warned;
    std::optional<std::string> firstFault;
    std::recursive_mutex mutex;

    State() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        logger = std::make_shared<spdlog::logger>("tobbin", console);
        logger->set_pattern("[%L] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::warn);
    }
};

State& state() {
    static State s;
    return s;
}

spdlog::level::level_enum toSpd(Level l) {
    switch (l) {
    case Level::Info:
        return spdlog::level::info;
    case Level::Warning:
        return spdlog::level::warn;
    case Level::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

void write(Level level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The text is passed as an argument, so braces in it are printed and not read as a format.
    s.logger->log(toSpd(level), "{}", text);
    // Kept even when the console is off, and not replaced once set.
    if (level != Level::Info && !s.firstFault)
        s.firstFault = std::string(text);
    for (Capture* c : s.captures) {
        std::lock_guard l(c->mutex_);
        c->lines_.push_back({level, std::string(text)});
    }
}

bool firstTime(std::string_view key) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // contains looks the view up without making a string, so a repeated key costs no allocation.
    return !s.warned.contains(key) && s.warned.emplace(key).second;
}

void warnOnce(std::string_view key, std::string_view text) {
    if (firstTime(key))
        warn(text);
}

std::optional<std::string> firstFault() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.firstFault;
}

void addFileSink(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    sink->set_pattern("[%L] %v");
    s.logger->sinks().push_back(sink);
    // From now on information lines are flushed as well, so the file is current after each line.
    s.logger->flush_on(spdlog::level::info);
}

void setConsole(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Affects one sink only: a file sink and the captures still get their lines.
    s.console->set_level(on ? spdlog::level::trace : spdlog::level::off);
}

Capture::Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

std::vector<Line> Capture::lines() const {
    std::lock_guard l(mutex_);
    return lines_;
}

bool Capture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

int Capture::count(std::string_view fragment) const {
    // Counts matching lines, not matches: a line that holds the fragment twice adds one.
    std::lock_guard l(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

void Capture::clear() {
    std::lock_guard l(mutex_);
    lines_.clear();
}

} // namespace tobbin::log
