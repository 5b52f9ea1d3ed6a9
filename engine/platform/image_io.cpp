#include "engine/platform/image_io.hpp"

#include "engine/platform/files.hpp"

#include <stb_image.h>
#include <stb_image_write.h>
#include <system_error>

namespace tobbin::platform {

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, int stride,
              std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "no picture";
        return false;
    }
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &bytes, width, height, 4, rgba, stride) == 0) {
        error = "cannot encode the picture";
        return false;
    }
    try {
        files::writeOutput(path, bytes);
    } catch (const std::system_error& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool readImage(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    int channels = 0;
    rgba.clear();
    std::uint8_t* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return false;
    rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace tobbin::platform
