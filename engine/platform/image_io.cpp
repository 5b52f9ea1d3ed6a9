#include "engine/platform/image_io.hpp"

#include "engine/platform/files.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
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

namespace {

// The value of attribute `name` in an element's text, as a whole or fractional number of pixels.
bool pixelAttribute(std::string_view element, std::string_view name, float& out) {
    for (std::size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(element[at - 1])))
            continue; // part of a longer name (stroke-width)
        std::size_t i = at + name.size();
        while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i])))
            ++i;
        if (i + 1 >= element.size() || element[i] != '=')
            continue;
        ++i;
        while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i])))
            ++i;
        if (i >= element.size() || (element[i] != '"' && element[i] != '\''))
            return false;
        const char quote = element[i++];
        const std::size_t end = element.find(quote, i);
        if (end == std::string_view::npos)
            return false;
        std::string_view value = element.substr(i, end - i);
        if (value.ends_with("px"))
            value.remove_suffix(2);
        auto [rest, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
        return ec == std::errc() && rest == value.data() + value.size() && out > 0 && out < 1e6f;
    }
    return false;
}

} // namespace

bool svgSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t open = head.find("<svg");
    const std::size_t close = open == std::string::npos ? open : head.find('>', open);
    if (close == std::string::npos)
        return false;
    const std::string_view element = std::string_view(head).substr(open + 4, close - open - 4);
    float w = 0, h = 0;
    if (!pixelAttribute(element, "width", w) || !pixelAttribute(element, "height", h))
        return false;
    width = static_cast<int>(std::ceil(w));
    height = static_cast<int>(std::ceil(h));
    return true;
}

} // namespace tobbin::platform
