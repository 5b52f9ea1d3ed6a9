#pragma once
// Plain files: whole-file reads, appends, and replacing writes that a crash cannot tear.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tobbin::files {

// Replaces the file's content with data: written to a temporary file in the same folder, flushed to the disk
// and renamed over the target, so that a reader (or a restart after a kill) sees either the old content or
// the new one, never part of it. Throws std::system_error naming the path on failure, leaving no temporary.
void replace(const std::filesystem::path& file, std::span<const std::uint8_t> data);
void replace(const std::filesystem::path& file, std::string_view text);
// An output the user named: replaced as above, or written in place when it exists and is not a regular file
// (a device or a pipe: renaming over it would replace the device). Throws std::system_error on failure.
void writeOutput(const std::filesystem::path& file, std::string_view bytes);
// Appends to the file, creating it when missing. Throws std::system_error naming the path on failure.
void append(const std::filesystem::path& file, std::string_view text);
// The whole file, or nothing when it does not exist. Throws std::system_error on any other failure.
std::optional<std::vector<std::uint8_t>> read(const std::filesystem::path& file);
// The same as text.
std::optional<std::string> readText(const std::filesystem::path& file);

} // namespace tobbin::files
