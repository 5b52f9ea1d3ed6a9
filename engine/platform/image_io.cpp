#include "engine/platform/image_io.hpp"

#include <stb_image_write.h>

namespace tobbin::platform {

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, int stride) {
    if (width <= 0 || height <= 0 || !rgba)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, stride) != 0;
}

} // namespace tobbin::platform
