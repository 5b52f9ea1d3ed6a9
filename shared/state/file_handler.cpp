/*
 * Picks append or replace for writes, and turns the absent result of a missing file into an empty
 * one for reads.
 */
#include "shared/state/file_handler.hpp"

#include "engine/platform/files.hpp"

namespace Quendle::Tools {

void FileHandler::WriteFile(const std::string& file, const std::string& text, bool append) {
    if (append)
        tobbin::files::append(file, text);
    else
        tobbin::files::replace(file, text);
}

void FileHandler::WriteFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    tobbin::files::replace(file, bytes);
}

// A missing file and an existing empty one give the same result, so callers cannot tell them
// apart.
std::string FileHandler::ReadFile(const std::string& file) {
    auto bytes = tobbin::files::read(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::vector<std::uint8_t> FileHandler::ReadBytes(const std::string& file) {
    return tobbin::files::read(file).value_or(std::vector<std::uint8_t>{});
}

} // namespace Quendle::Tools
