#pragma once
// The one way data files are read: every syntax, range and depth fault becomes a logged error that names
// the file and the place, never an exception that reaches the game.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tobbin {

// Deepest nesting of arrays and objects a data file may have (the readers walk the tree recursively).
inline constexpr int kMaxJsonDepth = 512;

// Parses JSON text read from `source` (a file name, for messages). Faults are logged as
// "source:line:column: what" and yield nothing.
std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& source);

// Reads and parses a JSON file; a missing file, a folder or an unreadable file is logged too.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file);

// Runs `read` over a parsed document and turns a type or range fault inside it into a logged error naming
// `source` (and `where` when given). False when it failed.
template <class F> bool readJsonGuarded(const std::string& source, const std::string& where, F&& read);

// The message for a fault inside a document, without the library's prefix.
std::string jsonFaultText(const nlohmann::json::exception& e);
void logJsonFault(const std::string& source, const std::string& where, const nlohmann::json::exception& e);

template <class F> bool readJsonGuarded(const std::string& source, const std::string& where, F&& read) {
    try {
        read();
        return true;
    } catch (const nlohmann::json::exception& e) {
        logJsonFault(source, where, e);
    }
    return false;
}

} // namespace tobbin
