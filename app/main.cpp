#include "app/options.hpp"
#include "app/runner.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tobbin::app::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "tobbinvale: %s\n%s", error.c_str(), tobbin::app::usage().c_str());
        return 2;
    }
    try {
        return tobbin::app::run(*options, argv[0]);
    } catch (const std::exception& e) { // a fault no check foresaw still ends with a message, not an abort
        std::fprintf(stderr, "tobbinvale: %s\n", e.what());
        return 1;
    }
}
