// A touch timeline: parsed, then played into a running scene.
#include "engine/core/json_file.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/input/input_timeline.hpp"
#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::Engine& e = tobbin::fuzz::engine();
    // Loaded on the first input and kept, so later inputs play into whatever state the earlier
    // ones left the scene in.
    static const bool sandbox = e.scenes().loadScene("Sandbox") != nullptr;
    (void)sandbox;
    auto j = tobbin::parseJsonText(tobbin::fuzz::text(data, size), "fuzz-timeline");
    if (!j)
        return 0;
    std::string error;
    auto timeline = tobbin::InputTimeline::parse(*j, error);
    // A timeline that does not parse, or an engine without an input system, runs no frames.
    if (timeline && tobbin::InputSystem::instance()) {
        tobbin::InputSystem::instance()->setTimeline(*timeline);
        e.run(4);
    }
    return 0;
}
