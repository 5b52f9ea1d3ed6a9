#pragma once
// Checks of the files and folders named on the command line, before anything starts.

#include "app/options.hpp"

#include <string>

namespace tobbin::app {

// The first command-line path that cannot work (an input that is missing or a folder, an output whose
// folder is missing or that is a folder, a missing data folder), as a message; empty when all can.
std::string checkPaths(const Options& options);

} // namespace tobbin::app
