// A scene file: built, run for a few frames with physics and rendering, then unloaded.
#include "engine/core/scene.hpp"

#include "engine/core/json_file.hpp"
#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::Engine& e = tobbin::fuzz::engine();
    auto j = tobbin::parseJsonText(tobbin::fuzz::text(data, size), "fuzz-scene");
    if (!j)
        return 0;
    if (tobbin::Scene* s = e.scenes().loadSceneJson(*j, "Fuzz", tobbin::LoadSceneMode::Additive)) {
        e.run(3);
        e.scenes().unloadScene(s);
        e.run(1);
    }
    return 0;
}
