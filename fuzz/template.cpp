// A template file: built outside every scene, instantiated into a scene for a frame, then destroyed.
#include "engine/core/json_file.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/scene.hpp"
#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::Engine& e = tobbin::fuzz::engine();
    auto j = tobbin::parseJsonText(tobbin::fuzz::text(data, size), "fuzz-template");
    if (!j)
        return 0;
    tobbin::ObjectBuilder builder("fuzz-template");
    tobbin::GameObject* root = builder.buildRoot(*j);
    if (!root)
        return 0;
    builder.applyFields();
    // The data may destroy its own objects while the frame runs (AutoDisable): only live ones are left.
    const tobbin::Ref<tobbin::GameObject> prototype(root), copy(tobbin::Instantiate(*root));
    e.run(1);
    for (tobbin::GameObject* g : {copy.get(), prototype.get()})
        if (g)
            tobbin::DestroyImmediate(g);
    return 0;
}
