/*
 * Turns JSON text or files into parsed documents and logs faults with their place instead of
 * letting parse exceptions out. readJsonFile loads the text and hands it to parseJsonText, which
 * checks the nesting depth, parses, and then checks the range of the numbers.
 */
#include "engine/core/json_file.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"

#include <cmath>
#include <limits>
#include <system_error>

namespace tobbin {
namespace {

// Both counts start at 1 and columns count bytes: offset 4 in "ab\ncd" gives "2:2".
std::string lineColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Offset of the first bracket that opens a level deeper than kMaxJsonDepth, or npos. Brackets inside
// strings do not count.
std::size_t tooDeepAt(std::string_view text) {
    // This scan is a plain loop and runs before the parser, so deep input is refused before
    // numberOutOfRange could recurse into it.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The JSON pointer of the first number beyond the float range (data files hold floats), or nothing.
std::optional<std::string> numberOutOfRange(const nlohmann::json& j) {
    // Integers are not checked, only numbers stored as floating point; 1e39 fits a double but not
    // a float.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The empty string stands for the value itself, and each caller puts its own key or index
        // in front: for {"a":[1,1e39]} the result grows from "" to "/1" to "/a/1".
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
            return std::string();
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (auto at = numberOutOfRange(it.value()))
                return "/" + it.key() + *at;
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            if (auto at = numberOutOfRange(j[i]))
                return fmt::format("/{}{}", i, *at);
    }
    return std::nullopt;
}

} // namespace

std::string jsonFaultText(const nlohmann::json::exception& e) {
    std::string what = e.what();
    // Cuts a prefix such as "[json.exception.type_error.302] " and leaves other texts whole.
    if (auto p = what.find("] "); p != std::string::npos && what.rfind("[json.exception", 0) == 0)
        what = what.substr(p + 2);
    return what;
}

void logJsonFault(const std::string& source, const std::string& where, const nlohmann::json::exception& e) {
    if (where.empty())
        log::errorf("{}: {}", source, jsonFaultText(e));
    else
        log::errorf("{}: {}: {}", source, where, jsonFaultText(e));
}

std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& source) {
    if (std::size_t at = tooDeepAt(text); at != std::string_view::npos) {
        log::errorf("{}:{}: nested more than {} levels deep", source, lineColumn(text, at), kMaxJsonDepth);
        return std::nullopt;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (auto at = numberOutOfRange(j)) {
            // The pointer is empty when the document is a single number, so "/" is shown instead.
            log::errorf("{}: {}: number out of range", source, at->empty() ? "/" : *at);
            return std::nullopt;
        }
        return j;
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos)
            what = what.substr(p);
        // The library counts bytes from 1 while lineColumn takes an offset from 0; the test keeps
        // a count of 0 from wrapping round.
        log::errorf("{}:{}: {}", source, lineColumn(text, e.byte > 0 ? e.byte - 1 : 0), what);
    } catch (const nlohmann::json::exception& e) { // a number out of range, bad UTF-8, ...
        log::errorf("{}: {}", source, jsonFaultText(e));
    }
    return std::nullopt;
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error code this call does not throw, and a missing file gives false, so it is
    // reported by the read below.
    if (std::filesystem::is_directory(file, ec)) {
        log::errorf("{}: is a folder, not a file", file.string());
        return std::nullopt;
    }
    std::optional<std::string> text;
    try {
        // A system error while reading leaves the text empty, so it gets the same message as a
        // read that returns nothing.
        text = files::readText(file);
    } catch (const std::system_error&) {
    }
    if (!text) {
        log::errorf("{}: cannot read the file", file.string());
        return std::nullopt;
    }
    return parseJsonText(*text, file.string());
}

} // namespace tobbin
