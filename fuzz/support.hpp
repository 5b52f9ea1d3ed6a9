#pragma once
// Shared set-up of the fuzz targets: one quiet headless engine on the project's data, and a scratch folder
// for targets whose parser reads a file.

#include "engine/core/engine.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tobbin::fuzz {

// The engine every input of this process runs in (created on first use).
Engine& engine();
// Input bytes as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
// Writes the input to `name` inside a scratch folder of this process and returns the file's path.
std::filesystem::path scratchFile(const std::string& name, std::string_view bytes);

} // namespace tobbin::fuzz
