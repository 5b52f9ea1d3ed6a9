#include "engine/platform/image_io.hpp"

#include "engine/platform/files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <spdlog/fmt/fmt.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <string_view>
#include <system_error>
#include <utility>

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

// Where the value of attribute `name` stands in an element's text (between its quotes), or nothing.
std::optional<std::pair<std::size_t, std::size_t>> attribute(std::string_view element,
                                                             std::string_view name) {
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
            return std::nullopt;
        const char quote = element[i++];
        const std::size_t end = element.find(quote, i);
        if (end == std::string_view::npos)
            return std::nullopt;
        return std::pair{i, end - i};
    }
    return std::nullopt;
}

// Reads a number at the start of text, signed as strtod reads it (a leading '+' too, which from_chars
// refuses); where it ends, or nullptr.
const char* leadingNumber(std::string_view text, float& out) {
    const char* at = text.data();
    const char* end = at + text.size();
    if (at != end && *at == '+' && (end - at < 2 || at[1] != '-'))
        ++at;
    auto [rest, ec] = std::from_chars(at, end, out);
    return ec == std::errc() ? rest : nullptr;
}

bool number(std::string_view value, float& out) {
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    const char* rest = leadingNumber(value, out);
    return rest == value.data() + value.size() && std::isfinite(out);
}

// The value of attribute `name` as a whole or fractional number of pixels.
bool pixelAttribute(std::string_view element, std::string_view name, float& out) {
    auto at = attribute(element, name);
    if (!at)
        return false;
    std::string_view value = element.substr(at->first, at->second);
    if (value.ends_with("px"))
        value.remove_suffix(2);
    return number(value, out) && out > 0 && out < 1e6f;
}

// The root element's text (after "<svg", before its ">") and where it starts in the file's text.
std::optional<std::pair<std::size_t, std::string_view>> rootElement(std::string_view text) {
    const std::size_t open = text.find("<svg");
    const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::pair{open + 4, text.substr(open + 4, close - open - 4)};
}

} // namespace

bool svgStatedSize(std::string_view text, float& width, float& height) {
    auto root = rootElement(text);
    return root && pixelAttribute(root->second, "width", width) &&
           pixelAttribute(root->second, "height", height);
}

namespace {

// A length of the root element in pixels as the rasteriser reads it (96 pixels per inch); 0 when it is
// missing, relative or not a length.
float pixelLength(std::string_view element, std::string_view name) {
    auto at = attribute(element, name);
    if (!at)
        return 0;
    std::string_view value = element.substr(at->first, at->second);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    static const std::pair<std::string_view, double> units[] = {
        {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4},
        {"cm", 96 / 2.54}, {"in", 96},        {"em", 12}, {"ex", 12 * 0.52}};
    double pixels = 1;
    for (auto& [unit, size] : units)
        if (value.ends_with(unit)) {
            value.remove_suffix(unit.size());
            pixels = size;
            break;
        }
    float v = 0;
    if (value.ends_with("%") || !number(value, v) || !(v > 0))
        return 0;
    return static_cast<float>(std::min(v * pixels, double(std::numeric_limits<float>::max())));
}

// The four numbers of the root element's viewBox (min x, min y, width, height; separated by spaces or
// commas), or nothing.
std::optional<std::array<float, 4>> viewBox(std::string_view element) {
    auto at = attribute(element, "viewBox");
    if (!at)
        return std::nullopt;
    std::string_view box = element.substr(at->first, at->second);
    std::array<float, 4> v{};
    for (float& f : v) {
        while (!box.empty() && (std::isspace(static_cast<unsigned char>(box.front())) || box.front() == ','))
            box.remove_prefix(1);
        const char* rest = leadingNumber(box, f);
        if (!rest)
            return std::nullopt;
        box.remove_prefix(static_cast<std::size_t>(rest - box.data()));
    }
    return v;
}

} // namespace

bool svgSize(const std::string& path, float& width, float& height) {
    std::ifstream in(path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // The root element comes after the declaration, comments and doctype.
    std::size_t open = 0;
    while ((open = head.find('<', open)) != std::string::npos && head.compare(open, 4, "<svg") != 0) {
        const bool comment = head.compare(open, 4, "<!--") == 0;
        if (!comment && head.compare(open, 2, "<?") != 0 && head.compare(open, 2, "<!") != 0)
            return false; // another root element
        open = head.find(comment ? "-->" : ">", open + 2);
    }
    auto root = open == std::string::npos ? std::nullopt : rootElement(std::string_view(head).substr(open));
    if (!root)
        return false;
    width = pixelLength(root->second, "width");
    height = pixelLength(root->second, "height");
    if (auto box = viewBox(root->second)) {
        width = width > 0 ? width : std::max((*box)[2], 0.0f);
        height = height > 0 ? height : std::max((*box)[3], 0.0f);
    }
    return width > 0 && height > 0;
}

std::optional<std::string> svgBand(const std::string& text, float scale, int y0, int y1) {
    auto root = rootElement(text);
    float w = 0, h = 0;
    if (!(scale > 0) || y1 <= y0 || !svgStatedSize(text, w, h))
        return std::nullopt;
    const auto heightAt = attribute(root->second, "height");
    const auto viewBoxAt = attribute(root->second, "viewBox");
    const auto v = viewBox(root->second);
    // The viewBox must map one unit to one pixel, so that cutting it does not move what it shows.
    if (!v || (*v)[2] != w || (*v)[3] != h)
        return std::nullopt;
    const double top = (*v)[1] + y0 / static_cast<double>(scale),
                 tall = (y1 - y0) / static_cast<double>(scale);
    const std::size_t at = root->first;
    std::string out = text;
    // Replaced from the later attribute on, so that the earlier one's place still holds.
    auto replace = [&](std::pair<std::size_t, std::size_t> where, const std::string& value) {
        out.replace(at + where.first, where.second, value);
    };
    const std::string box = fmt::format("{} {} {} {}", (*v)[0], top, (*v)[2], tall);
    const std::string height = fmt::format("{}", tall);
    if (viewBoxAt->first > heightAt->first) {
        replace(*viewBoxAt, box);
        replace(*heightAt, height);
    } else {
        replace(*heightAt, height);
        replace(*viewBoxAt, box);
    }
    return out;
}

} // namespace tobbin::platform
