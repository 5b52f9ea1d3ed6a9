// The settings file next to a picture.
#include "engine/render/sprite.hpp"

#include "fuzz/support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tobbin::fuzz::engine();
    // Static, so the picture is written once per process; only the settings beside it change
    // between inputs.
    static const auto picture = tobbin::fuzz::scratchFile(
        "pic.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#6cc24a"/></svg>)");
    // Replaces the previous input's settings, so it must come before the load.
    tobbin::fuzz::scratchFile("pic.svg.sprite.json", tobbin::fuzz::text(data, size));
    tobbin::Sprite::loadAsset(picture.string());
    return 0;
}
