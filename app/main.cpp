#include "app/options.hpp"
#include "app/runner.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tobbin::app::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "tobbinvale: %s\n%s", error.c_str(), tobbin::app::usage().c_str());
        return 2;
    }
    return tobbin::app::run(*options, argv[0]);
}
