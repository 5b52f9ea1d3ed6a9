// An animation file, read both as a clip and as a controller.
#include "engine/anim/clip.hpp"
#include "engine/anim/controller.hpp"
#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::fuzz::engine();
    const auto file = tobbin::fuzz::scratchFile("anim.json", tobbin::fuzz::text(data, size));
    tobbin::AnimationClip::loadAsset(file.string());
    tobbin::AnimatorController::loadAsset(file.string());
    return 0;
}
