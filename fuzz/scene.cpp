// A scene file: built, run for a few frames with physics and rendering, then unloaded.
#include "engine/core/scene.hpp"

#include "engine/core/json_file.hpp"
#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::Engine& e = tobbin::fuzz::engine();
    auto j = tobbin::parseJsonText(tobbin::fuzz::text(data, size), "fuzz-scene");
    if (!j)
        return 0;
    if (e.scenes().loadSceneJson(*j, "Fuzz", tobbin::LoadSceneMode::Additive)) {
        e.run(3);
        // Looked up again: what the scene runs may have unloaded it.
        if (tobbin::Scene* s = e.scenes().sceneByName("Fuzz"))
            e.scenes().unloadScene(s);
        e.run(1);
    }
    return 0;
}
