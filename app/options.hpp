#pragma once
// Command line of the game.

#include "engine/core/clock.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tobbin::app {

struct Options {
    bool headless = false;
    int frames = -1; // headless: frames to run
    std::string scene;
    int width = 1280;
    int height = 720;
    std::string input;
    std::string screenshot;
    std::string dump;
    std::string log;
    std::string audioOut; // the mixed output as a WAV file, written at exit
    bool bench = false;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<DateTime> clock; // --clock, or else $TOBBIN_CLOCK
    bool strict = false;           // any warning or error ends the run (exit 3)
    std::string types;             // write the reference of every registered type there, then end
};

// Parses the arguments (and $TOBBIN_CLOCK when --clock is not given); on a bad argument returns nothing and
// sets error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

} // namespace tobbin::app
