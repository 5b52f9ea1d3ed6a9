// A sound recipe, synthesised.
#include "engine/audio/synth.hpp"
#include "engine/core/json_file.hpp"
#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::fuzz::engine();
    // Text that gives no document stops here; otherwise the recipe is synthesised and the result
    // thrown away.
    if (auto j = tobbin::parseJsonText(tobbin::fuzz::text(data, size), "fuzz-sound"))
        tobbin::synthesize(*j, "fuzz-sound");
    return 0;
}
