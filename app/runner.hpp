#pragma once
#include "app/options.hpp"

namespace tobbin::app {

// Runs the game as the options say; returns the process exit code.
int run(const Options& options, const char* argv0);

} // namespace tobbin::app
