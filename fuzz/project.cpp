// Project settings.
#include "engine/core/project.hpp"

#include "engine/core/json_file.hpp"
#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::fuzz::engine(); // a quiet log
    auto j = tobbin::parseJsonText(tobbin::fuzz::text(data, size), "fuzz-project");
    if (!j)
        return 0;
    // Created anew for each input, so settings read from one input cannot carry over into the
    // next.
    tobbin::ProjectSettings settings;
    tobbin::readJsonGuarded("fuzz-project", "", [&] { settings.loadJson(*j, "fuzz-project"); });
    return 0;
}
